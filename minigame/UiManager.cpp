#include "minigame/UiManager.h"

#include <algorithm>
#include <cmath>

#include "engine/content/SceneLoader.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"
#include "menus/services/MainMenuState.h"
#include "menus/services/SoundManager.h"
#include "minigame/PlayerController1.h"
#include "minigame/aiplayer.h"

using namespace engine;

GameStatic<Ref<UiManager>> UiManager::instance;

void UiManager::describe(ClassBuilder<UiManager>& c) {
    c.fields(FIELD(red), FIELD(green), FIELD(startpanel), FIELD(gameplaypanel), FIELD(losepanel),
             FIELD(winpanel), FIELD(wineffet), FIELD(timershow), FIELD(t), FIELD(startcount),
             FIELD(bloodeefect))
        .ops(OP(btnstart), OP(btn_retry), OP(btnhome));
}

std::string UiManager::countdownText(float t) { return std::to_string(static_cast<long long>(std::trunc(t))); }

void UiManager::onCreate() {
    if (!instance) instance = Ref<UiManager>(this);
}

void UiManager::onFirstFrame() {
    SoundManager::instance->Play("start");
    fillBloodPool();
}

void UiManager::fillBloodPool() {
    if (!bloodeefect) return;
    std::vector<SceneObject*> racers;
    for (auto* ai : world().findAll<aiplayer>(true)) racers.push_back(&ai->object());
    for (auto* pc : world().findAll<PlayerController1>(true)) racers.push_back(&pc->object());
    bloodPool_.reserve(racers.size());
    for (SceneObject* racer : racers) {
        racer->reserveChildren(racer->childCount() + 1);
        SceneObject& copy = world().instantiate(*bloodeefect);
        copy.setActive(false);
        bloodPool_.emplace_back(&copy);
    }
}

SceneObject& UiManager::takeBlood(SceneObject& racer) {
    while (!bloodPool_.empty()) {
        Ref<SceneObject> copy = bloodPool_.back();
        bloodPool_.pop_back();
        if (!copy) continue;
        copy->setParent(&racer, false);
        return *copy;
    }
    SceneObject& copy = world().instantiate(*bloodeefect, &racer);
    copy.setActive(false);
    return copy;
}

void UiManager::onFrame() {
    if (!startcount) return;
    // The clock stops with the race: behind the win or lose panel it shows what was left.
    if (sceneSingle<PlayerController1>().finished()) return;
    t = std::max(0.0f, t - GameTime::frameTime());
    timershow->text = countdownText(t);
}

void UiManager::btnstart() {
    SoundManager::instance->stop("start");
    SoundManager::instance->Play("click");
    sceneSingle<PlayerController1>().GmRun = true;
    startpanel->setActive(false);
    gameplaypanel->setActive(true);
    startcount = true;
}

void UiManager::btn_retry() {
    SoundManager::instance->stop("enem");
    SoundManager::instance->stop("search");
    SceneLoader::loadScene(world().sceneIndex());
}

void UiManager::btnhome() {
    MainMenuState::gameplayback = false;
    SceneLoader::loadScene("mainmenu");
}
