#pragma once
#include <memory>
#include <string>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

namespace engine {
class AudioClip;
class UiText;
} // namespace engine

/// The mission briefing: types the level's mission line into the mission panel one
/// character at a time while its recording plays. The typed line is the subtitle.
class missions : public engine::GameComponent {
public:
    int level = 0;
private:
    int n = 0; ///< level - 1
public:
    engine::Ref<engine::UiText> missionbottom;
    engine::CheckedArray<std::string> bottomstatements;                       ///< index = level - 1
    engine::CheckedArray<std::shared_ptr<engine::AudioClip>> bottomstatementsaudio; ///< same index

    static constexpr float kLeadIn = 0.5f;    ///< s before the first character's wait
    static constexpr float kPerChar = 0.08f;  ///< s per character

    static void describe(engine::ClassBuilder<missions>& c);

    void onFirstFrame() override;

    /// The typing routine.
    engine::Routine missionbottomread();
    /// Types the line again; a run under way goes on as well.
    void skipstartstatement();
};
