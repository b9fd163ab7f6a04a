#include "forms/axe/AxeArena.h"
#include "engine/core/ClassBuilder.h"

#include <cstdio>
#include <string>

#include "engine/content/SceneLoader.h"
#include "engine/core/GameTime.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "menus/services/BestScores.h"
#include "menus/services/PauseOverlay.h"

using namespace engine;

void AxeArena::describe(ClassBuilder<AxeArena>& c) {
    c.field(FIELD(targets))
        .field(FIELD(destroyed))
        .field(FIELD(elapsed))
        .field(FIELD(counttext))
        .field(FIELD(timetext))
        .field(FIELD(winpanel))
        .ops(OP(BackToMenu), OP(PlayAgain));
}

void AxeArena::onCreate() {
    becomeLive(*this, *this);
    // Escape, the pad's start and focus loss pause the round until it is won.
    auto& pause = object().addComponent<PauseOverlay>();
    pause.canPause = [this] { return !won(); };
    pause.onLeave = [this] { BackToMenu(); };
}

void AxeArena::onFirstFrame() { showCount(); }

void AxeArena::onFrame() {
    if (!won()) elapsed += GameTime::frameTime();
    // In the round Escape pauses (PauseOverlay); once it is won, Escape goes home.
    else if (Input::keyPressed("Escape")) BackToMenu();
}

void AxeArena::showCount() {
    counttext->text = "TARGETS " + std::to_string(destroyed) + " / " + std::to_string(targets);
}

void AxeArena::deadcounter() {
    if (won()) return; // a late blast after the round is over changes nothing
    ++destroyed;
    showCount();
    if (!won()) return;
    // The fastest clear is the arena's best, kept in the store; the arena pays no cash.
    const bool best = bestscores::recordAxeTime(elapsed);
    char line[80];
    std::snprintf(line, sizeof line, "ALL %d DOWN IN %.1f s%s", targets, double(elapsed), best ? " - A NEW BEST!" : "");
    timetext->text = line;
    winpanel->setActive(true);
}

void AxeArena::BackToMenu() { SceneLoader::loadScene("mainmenu"); }

void AxeArena::PlayAgain() { SceneLoader::loadScene(object().world().sceneName()); }
