#include "level/mygamemanager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/CanvasGroup.h"
#include "level/LevelRules.h"
#include "level/TimeController.h"
#include "level/levelmanager.h"
#include "menus/services/MainMenuState.h"

using namespace engine;

void mygamemanager::describe(ClassBuilder<mygamemanager>& c) {
    c.fields(FIELD(mapcanvas), FIELD(successpanel), FIELD(failpanel), FIELD(pausedpanel), FIELD(missionpanel),
             FIELD(gameplaycontrols), FIELD(timeuppanel), FIELD(loading), FIELD(buttonSound), FIELD(soundchk))
        .ops(OP(Startmission), OP(Paused), OP(Resume), OP(Mission), OP(Timeup), OP(Success), OP(Failed),
             OP(delays), OP(Restart), OP(Next1), OP(Next), OP(Home), OP(statusgameplaycanvas),
             OP(LoadYourAsyncScene), OP(LoadYourAsyncScene1));
}

// The scene before may have been left with the scale at 0, so a new level sets it back.
void mygamemanager::onFirstFrame() { GameTimeScale::set(1); }

void mygamemanager::click() { object().getComponent<AudioPlayer>()->playOneShot(buttonSound); }

void mygamemanager::Startmission() {
    soundchk = false;
    click();
    GameTimeScale::set(1);
    TimeController::starttimer = true;
    levelmanager& level = levelmanager::instance.deref();
    level.currentlevelz->setActive(true);
    // The form's controls come with the HUD (the mission panel stood over none).
    for (int i = 0; i < level.players.size() && i < level.controls.size(); ++i)
        if (level.players[i] && level.players[i] == level.currentplayer && level.controls[i])
            level.controls[i]->setActive(true);
    level.colormenustart();
    if (levelmanager::instance) levelmanager::instance->powerupchk();
    missionpanel->setActive(false);
    gameplaycontrols->setActive(true);
}

namespace {
bool shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
} // namespace

bool mygamemanager::inPlay() const {
    return shown(gameplaycontrols) && !shown(missionpanel) && !shown(pausedpanel) && !shown(successpanel) &&
           !shown(failpanel) && !shown(timeuppanel) && !shown(loading);
}

void mygamemanager::onFrame() {
    const bool escape = Input::keyPressed("Escape") || Input::keyPressed("AC Back");
    const bool start = Input::keyPressed("Joystick Start");
    // The pause: the action table's "pause" (the player may have rebound it), a phone's back
    // key, else Escape and the pad's start.
    const bool pause = InputActions::find("pause") ? InputActions::pressed("pause") || Input::keyPressed("AC Back")
                                                   : escape || start;
    const bool back = escape || start || pause;
    const bool padBack = Input::keyPressed("Joystick b"); // on a panel: the pad's back
    // The panel must have been up a frame already: the Escape that skipped the intro and
    // brought it up is not also its back.
    const bool missionWasShown = missionShown_;
    missionShown_ = shown(missionpanel);
    if (shown(pausedpanel)) {
        if ((back || padBack) && !shown(loading)) Resume();
    } else if (missionWasShown && missionShown_) {
        // Back goes to the menu; the pad's start starts the mission, as START does.
        if (escape || padBack) Home();
        else if (start) Startmission();
    } else if ((pause || Input::focusLost()) && inPlay()) {
        Paused();
    }
}

void mygamemanager::onDestroy() {
    // A level left from its pause panel leaves no hold on the sounds of the next scene.
    if (AudioMixer::get().gamePaused()) AudioMixer::get().resumeGame();
}

void mygamemanager::Paused() {
    // Music and effects hold; the panel's own click, started after, plays.
    AudioMixer::get().pauseGame();
    click();
    GameTimeScale::set(0);
    pausedpanel->setActive(true);
}

void mygamemanager::Resume() {
    click();
    pausedpanel->setActive(false);
    GameTimeScale::set(1);
    AudioMixer::get().resumeGame();
}

void mygamemanager::Mission() {
    GameTimeScale::set(0);
    missionpanel->setActive(true);
}

void mygamemanager::Timeup() {
    GameTimeScale::set(0);
    timeuppanel->setActive(true);
}

void mygamemanager::Success() {
    levelrules::applyWinRewards();
    successpanel->setActive(true);
    invoke(&mygamemanager::delays, 4.0f);
}

void mygamemanager::Failed() {
    failpanel->setActive(true);
    invoke(&mygamemanager::delays, 4.0f);
}

void mygamemanager::delays() { GameTimeScale::set(0); }

void mygamemanager::Restart() {
    click();
    loading->setActive(true);
    startRoutine(LoadYourAsyncScene());
}

void mygamemanager::Next1() {
    click();
    MainMenuState::gameplayback = true;
    // Must come before the load: components of the reloaded scene read the selected level on their
    // first frame.
    levelrules::advanceSelectedLevel();
    loading->setActive(true);
    startRoutine(LoadYourAsyncScene());
}

void mygamemanager::Next() {
    click();
    MainMenuState::gameplayback = true;
    SceneLoader::loadScene("mainmenu");
}

void mygamemanager::Home() {
    click();
    MainMenuState::gameplayback = false;
    startRoutine(LoadYourAsyncScene1());
}

// 0 makes the map transparent and 1 opaque; the canvas object itself stays active.
void mygamemanager::statusgameplaycanvas(int val) { mapcanvas->getComponent<CanvasGroup>()->alpha = float(val); }

Routine mygamemanager::LoadYourAsyncScene() { return loadScene("gameplay"); }

Routine mygamemanager::LoadYourAsyncScene1() { return loadScene("mainmenu"); }

Routine mygamemanager::loadScene(const char* name) {
    // Frame by frame rather than on game time, so a level frozen by its end still leaves.
    auto load = SceneLoader::loadSceneAsync(name);
    load->allowActivation = false;
    while (!load->isDone()) {
        // A failed load leaves the loop here instead of waiting on isDone.
        if (load->failed()) {
            Log::write("scene load failed: " + load->error());
            co_return;
        }
        if (load->progress() >= 0.9f) load->allowActivation = true;
        co_await nextFrame();
    }
}
