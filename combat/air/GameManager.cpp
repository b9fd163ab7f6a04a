#include "combat/air/GameManager.h"
#include "engine/core/ClassBuilder.h"

#include "combat/air/AirBattle.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/kits/flight/FlightHud.h"
#include "menus/services/BestScores.h"

using namespace engine;

void GameManager::describe(ClassBuilder<GameManager>& c) {
    c.field(FIELD(Score)).field(FIELD(Killed)).op(OP(AddScore)).op(OP(GameOver));
}

void GameManager::onFirstFrame() {
    // Overwrites any editor values, so a battle starts from zero.
    Score = 0;
    Killed = 0;
    showScore();
}

void GameManager::AddScore(int score) {
    Score += score;
    Killed += 1;
    showScore();
}

void GameManager::recordBest() { bestscores::recordAirBattle(Score); }

void GameManager::GameOver() {
    // A battle already won stays won: a crash on the way home does not take the victory away.
    if (AirBattle* battle = world().findFirst<AirBattle>(); battle && battle->won) return;
    recordBest(); // before the display shows the best
    if (FlightHud* hud = world().findFirst<FlightHud>()) hud->SetMode(1);
}

void GameManager::showScore() {
    if (FlightHud* hud = world().findFirst<FlightHud>()) hud->setScore(Score, Killed);
}
