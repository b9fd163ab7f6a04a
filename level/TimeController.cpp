/*
 * Counts the selected level's time limit down and shows what is left. The limit comes from the
 * table on the first frame; from then on a frame does work only while starttimer is set. At zero
 * the flag is cleared and the level manager's failcall ends the level.
 */
#include "level/TimeController.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/ui/UiText.h"
#include "level/LevelRules.h"
#include "level/levelmanager.h"

using namespace engine;

GameStatic<bool> TimeController::starttimer{false};

namespace {
std::string twoDigits(int s) { return (s <= 9 ? "0" : "") + std::to_string(s); }
} // namespace

void TimeController::describe(ClassBuilder<TimeController>& c) {
    c.fields(FIELD(timeTM), FIELD(timeToCompleteLevels), FIELD(timeToCompleteLevel), FIELD(timer));
}

// Fractions are cut off: 125.9 gives 2 and 5, shown as 02:05, while 59.9 gives 0 minutes and a red
// 59.
std::string TimeController::displayText(float t) {
    const int s = int(t) % 60;
    const int m = std::abs(int(t / 60.0f));
    if (m >= 1) return "0" + std::to_string(m) + ":" + twoDigits(s);
    return "<color=#ff0000>" + twoDigits(s) + "</color>";
}

void TimeController::onFirstFrame() {
    // selectedLevel stays within 1..40, so the index stays within 0..39.
    timeToCompleteLevel = float(timeToCompleteLevels[levelrules::selectedLevel() - 1]);
}

void TimeController::onFrame() {
    if (!starttimer) return;
    // The display uses the time before this frame's subtraction.
    const float t = timeToCompleteLevel;
    if (t > 0) timeToCompleteLevel -= GameTime::frameTime();
    if (timeToCompleteLevel <= 0) {
        // The flag drops first so that a missing level manager cannot make every later frame
        // try to fail the level again.
        starttimer = false;
        levelmanager::instance->failcall();
    }

    const bool lastMinute = std::abs(int(t / 60.0f)) == 0;
    if (lastMinute) {
        timeTM->text.clear();
        auto& warning = timer->getComponent<AudioPlayer>().deref();
        if (!warning.enabled()) warning.setEnabled(true);
    }
    timeTM->text = displayText(t);
}
