/*
 * Copies the aircraft's speed and height and the stored score and kills into text elements, and
 * shows the panel that matches the mode. setScore and SetMode store new values, and onFrame picks
 * them up. Each text has its own remembered number, starting at -1, so a first score of 0 is still
 * written.
 */
#include "engine/kits/flight/FlightHud.h"
#include "engine/core/ClassBuilder.h"

#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/ui/UiText.h"

namespace engine {

void FlightHud::describe(ClassBuilder<FlightHud>& c) {
    c.field(FIELD(aircraft))
        .field(FIELD(speedText))
        .field(FIELD(heightText))
        .field(FIELD(scoreText))
        .field(FIELD(killsText))
        .field(FIELD(finalScoreText))
        .field(FIELD(flyingPanel))
        .field(FIELD(gameOverPanel))
        .field(FIELD(victoryPanel))
        .field(FIELD(victoryScoreText))
        .field(FIELD(mode))
        .field(FIELD(score))
        .field(FIELD(kills))
        .op(OP(SetMode));
}

void FlightHud::setScore(int points, int killed) {
    score = points;
    kills = killed;
}

void FlightHud::SetMode(int m) {
    mode = m;
    showMode();
}

// Also runs every frame, so a mode assigned straight to the field takes effect. A value other than
// 0, 1 or 2 hides all three panels.
void FlightHud::showMode() {
    if (mode == shownMode_) return;
    shownMode_ = mode;
    if (flyingPanel) flyingPanel->setActive(mode == 0);
    if (gameOverPanel) gameOverPanel->setActive(mode == 1);
    if (victoryPanel) victoryPanel->setActive(mode == 2);
}

// `format` must take exactly one int. A null text returns before `shown` changes, so a text set
// later still gets the current number.
void FlightHud::write(UiText* text, const char* format, int value, int& shown) {
    if (!text || value == shown) return;
    shown = value;
    char line[48];
    std::snprintf(line, sizeof line, format, value);
    text->text.assign(line); // the string keeps its room: no allocation once grown
}

void FlightHud::onFirstFrame() { showMode(); }

void FlightHud::onFrame() {
    showMode();
    // Once the aircraft is gone or inactive, both texts keep their last numbers.
    if (AircraftController* a = aircraft.get(); a && a->object().activeInScene()) {
        write(speedText.get(), "%d km/h", int(std::lround(a->speed() * 3.6f)), shownSpeed_);
        write(heightText.get(), "%d m", int(std::lround(a->altitude())), shownHeight_);
    }
    write(scoreText.get(), "SCORE %d", score, shownScore_);
    write(killsText.get(), "KILLS %d", kills, shownKills_);
    if (mode == 1) write(finalScoreText.get(), "SCORE %d", score, shownFinal_);
    if (mode == 2) write(victoryScoreText.get(), "SCORE %d", score, shownVictory_);
}

} // namespace engine
