#pragma once
#include "engine/core/GameComponent.h"

/// The air battle's score keeper: points and aircraft destroyed, shown on the flight HUD.
class GameManager : public engine::GameComponent {
public:
    int Score = 0;
    int Killed = 0;

    static void describe(engine::ClassBuilder<GameManager>& c);

    /// `score` more points and one more kill (a kill worth nothing still counts).
    void AddScore(int score);
    /// The HUD's game-over display, when the scene has a HUD; the score is recorded first.
    void GameOver();
    /// Keeps the score as the air battle's best (progress::bestairbattle) when it beats it.
    void recordBest();

    void onFirstFrame() override;

private:
    void showScore();
};
