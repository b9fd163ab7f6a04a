#pragma once
#include <string>

#include "engine/core/GameComponent.h"

namespace engine {

class AircraftController;
class UiText;

/// The flight heads-up display: speed (km/h) and height (m) of `aircraft`, the score and
/// the kills (which the game writes through setScore), each into its text. `mode` 0 is the
/// flying display (`flyingPanel` shown); mode 1 is the game-over display: `flyingPanel`
/// hidden, `gameOverPanel` shown with the final score in `finalScoreText`; mode 2 is the
/// victory display: `victoryPanel` shown instead, its score in `victoryScoreText`. A text is
/// rewritten only when the number it shows changes.
class FlightHud : public GameComponent {
public:
    Ref<AircraftController> aircraft;
    Ref<UiText> speedText;
    Ref<UiText> heightText;
    Ref<UiText> scoreText;
    Ref<UiText> killsText;
    Ref<UiText> finalScoreText;
    Ref<SceneObject> flyingPanel;
    Ref<SceneObject> gameOverPanel;
    Ref<SceneObject> victoryPanel;
    Ref<UiText> victoryScoreText;
    int mode = 0;      ///< 0 flying, 1 game over, 2 victory
    int score = 0;
    int kills = 0;

    static void describe(ClassBuilder<FlightHud>& c);

    void setScore(int points, int killed);
    /// The operation "SetMode": 0 flying, 1 game over, 2 victory.
    void SetMode(int m);

    void onFirstFrame() override;
    void onFrame() override;

private:
    void showMode();
    static void write(UiText* text, const char* format, int value, int& shown);

    int shownMode_ = -1;
    int shownSpeed_ = -1, shownHeight_ = -1, shownScore_ = -1, shownKills_ = -1, shownFinal_ = -1, shownVictory_ = -1;
};

} // namespace engine
