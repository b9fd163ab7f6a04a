#pragma once
#include <string>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"

namespace engine {
class UiText;
}

/// The level's clock: counts the time limit down on game time once the mission has started,
/// shows it as 0M:SS, turns to red seconds with the warning sound in the last minute, and
/// loses the level when it runs out.
class TimeController : public engine::GameComponent {
public:
    engine::Ref<engine::UiText> timeTM;
    engine::CheckedArray<int> timeToCompleteLevels; ///< seconds per level, index = level - 1
    float timeToCompleteLevel = 0;                  ///< seconds left
    /// Runs the clock; set when the mission starts, cleared at time-up. Shared by every
    /// instance and kept across scene loads.
    static engine::GameStatic<bool> starttimer;
    engine::Ref<engine::SceneObject> timer;         ///< carries the warning sound's AudioPlayer

    static void describe(engine::ClassBuilder<TimeController>& c);

    /// What the display shows for `secondsLeft`: "0M:SS" from one minute up, red seconds below.
    static std::string displayText(float secondsLeft);

    void onFirstFrame() override;
    void onFrame() override;
};
