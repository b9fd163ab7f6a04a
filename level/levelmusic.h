#pragma once
#include <memory>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
} // namespace engine
class TimeController;

/// The level's music: the season's calm theme from the start, cross-faded into its tense
/// arrangement (same tune, same tempo, on the beat) once the clock turns red in the last
/// minute, and cut for the success or failure stinger when a result panel opens.
class levelmusic : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using Clip = std::shared_ptr<engine::AudioClip>;

    engine::CheckedArray<Clip> calm;   ///< per season (levels 1-10, 11-20, 21-30, 31-40)
    engine::CheckedArray<Clip> tense;  ///< same seasons
    Clip success;
    Clip failure;
    engine::Ref<TimeController> clock; ///< the level's timer: red below one minute
    ObjectRef successpanel;
    ObjectRef failpanel;
    ObjectRef timeuppanel;
    float volume = 0.8f;               ///< 0..1, under the bus's gain
    float fadeSeconds = 2.0f;          ///< calm-to-tense cross-fade (real s)

    static constexpr float kRedBelow = 60.0f; ///< s left when the display turns red

    static void describe(engine::ClassBuilder<levelmusic>& c);
    /// The season of a level: 0 for levels 1-10 ... 3 for 31-40.
    static int seasonOf(int level);

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    bool tenseNow() const { return tense_; }
    bool ended() const { return ended_; }
    engine::AudioPlayer* calmPlayer() { return calmPlayer_.get(); }
    engine::AudioPlayer* tensePlayer() { return tensePlayer_.get(); }
    engine::AudioPlayer* stingerPlayer() { return stingerPlayer_.get(); }

private:
    engine::Ref<engine::AudioPlayer> addPlayer(bool loop);
    void end(const Clip& stinger);
    engine::Ref<engine::AudioPlayer> calmPlayer_, tensePlayer_, stingerPlayer_;
    bool tense_ = false;
    bool ended_ = false;
    float mix_ = 0.0f; ///< 0 calm .. 1 tense
};
