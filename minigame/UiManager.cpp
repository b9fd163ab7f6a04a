/*
 * Runs the race's HUD: the start button, the countdown, pausing, the ways out and a pool of hidden
 * blood effects. btnstart sets GmRun on the runner and `startcount` here, which lets the runner
 * steer, the clock run and the game pause. Once the runner is finished, the clock stops and
 * pausing is refused. The runner in turn reads `t` to learn that time is up and calls takeBlood
 * when it is shot.
 */
#include "minigame/UiManager.h"

#include <algorithm>
#include <cmath>

#include "engine/content/SceneLoader.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "menus/services/PauseOverlay.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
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

// 64.98 shows as "64", and 0.4 as "0" while there is still time left.
std::string UiManager::countdownText(float t) { return std::to_string(static_cast<long long>(std::trunc(t))); }

void UiManager::onCreate() {
    if (!instance) instance = Ref<UiManager>(this);
    // Escape, the pad's start and focus loss pause the race while it is run.
    auto& pause = object().addComponent<PauseOverlay>();
    // Evaluated at each query, not here; before the start the && stops short and the runner is not
    // looked up.
    pause.canPause = [this] { return startcount && !sceneSingle<PlayerController1>().finished(); };
    pause.onLeave = [this] { btnhome(); };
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
    std::vector<ParticleSystem*> particles;
    for (SceneObject* racer : racers) {
        // Room for the one child that takeBlood will attach later, so that the racer's child list
        // need not grow in mid-race.
        racer->reserveChildren(racer->childCount() + 1);
        SceneObject& copy = world().instantiate(*bloodeefect);
        copy.setActive(false);
        // The template is hidden, so its copies are created when first shown: their particle
        // lists are made now, so that a racer's death allocates nothing.
        particles.clear();
        copy.componentsInChildren<ParticleSystem>(particles, true);
        for (ParticleSystem* p : particles) p->prepare();
        bloodPool_.emplace_back(&copy);
    }
}

SceneObject& UiManager::takeBlood(SceneObject& racer) {
    while (!bloodPool_.empty()) {
        Ref<SceneObject> copy = bloodPool_.back();
        // Removed before the check, so a copy that no longer exists is dropped and a live one is
        // handed out once.
        bloodPool_.pop_back();
        if (!copy) continue;
        copy->setParent(&racer, false);
        return *copy;
    }
    SceneObject& copy = world().instantiate(*bloodeefect, &racer);
    // Hidden like the pooled copies, so the caller can place and show either kind the same way.
    copy.setActive(false);
    return copy;
}

void UiManager::onFrame() {
    if (!startcount) return;
    // The clock stops with the race: behind the win or lose panel it shows what was left.
    if (sceneSingle<PlayerController1>().finished()) return;
    // The clamp makes the end exact: 0.01 s left less a 0.016 s frame gives 0, which meets the
    // runner's `t <= 0` test.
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
    // The sound manager outlives the scene, so these two sounds could play on into the new race.
    SoundManager::instance->stop("enem");
    SoundManager::instance->stop("search");
    SceneLoader::loadScene(world().sceneIndex());
}

// Serves the pause panel's MENU as well, through the onLeave set in onCreate.
void UiManager::btnhome() {
    MainMenuState::gameplayback = false;
    SceneLoader::loadScene("mainmenu");
}
