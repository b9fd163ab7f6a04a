#include "combat/air/AirBattle.h"

#include "combat/DamageManager.h"
#include "combat/air/GameManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace engine;

void AirBattle::describe(ClassBuilder<AirBattle>& c) {
    c.field(FIELD(startHP)).field(FIELD(menuScene)).field(FIELD(battleScene)).op(OP(BackToMenu)).op(OP(Retry));
}

void AirBattle::onCreate() {
    LevelReport::becomeLive(*this, *this);
    OpponentReport::becomeLive(*this, *this);
}

void AirBattle::onFirstFrame() { DamageManager::playerHP = startHP; }

void AirBattle::onFrame() {
    if (Input::keyPressed("Escape")) BackToMenu();
}

void AirBattle::failcall() {
    Log::debug("air battle lost");
    if (GameManager* manager = world().findFirst<GameManager>()) manager->GameOver();
}

void AirBattle::BackToMenu() {
    if (leaving_) return;
    leaving_ = true;
    SceneLoader::loadScene(menuScene);
}

void AirBattle::Retry() {
    if (leaving_) return;
    leaving_ = true;
    SceneLoader::loadScene(battleScene);
}
