#pragma once
#include <memory>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
}
class PlayerController1;
class enemCtr;

/// The bonus race's music: it runs while the light is green and stops dead, holding its
/// place, the moment the doll turns (red); on green it runs on from there. The race's end
/// cuts it for the win or loss stinger.
class racemusic : public engine::GameComponent {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    Clip music;
    Clip win;
    Clip loss;
    engine::Ref<PlayerController1> runner;
    engine::Ref<enemCtr> doll;
    float volume = 0.6f; ///< 0..1: under the doll's song

    static void describe(engine::ClassBuilder<racemusic>& c);

    void onCreate() override;
    void onFrame() override;

    /// True while the music is held by a red light.
    bool held() const { return held_; }
    bool ended() const { return ended_; }
    engine::AudioPlayer* musicPlayer() { return music_.get(); }
    engine::AudioPlayer* stingerPlayer() { return stinger_.get(); }

private:
    engine::Ref<engine::AudioPlayer> music_, stinger_;
    bool started_ = false;
    bool held_ = false;
    bool ended_ = false;
};
