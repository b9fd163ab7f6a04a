/*
 * Gives the minigame tests a fresh world with components registered, global state reset and a
 * fixed random seed. `makeRace` assembles the usual scene from the smaller builders and runs one
 * frame; tests that need less call a builder on its own. Builders that set up components before
 * the world runs them create the object detached, fill it in and then attach it. The raw pointers
 * the fixture keeps do not own anything: the objects belong to the world and go away with it.
 */
#pragma once
// A small bonus race built in code: the named sound player with every sound the race plays,
// the HUD with its panels and lights, the doll, and the runner with its stick, body, box
// and an animation controller that has every state the race asks for.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/Register.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Register.h"
#include "engine/core/Random.h"
#include "engine/core/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/kits/Register.h"
#include "engine/kits/joystick/VirtualJoystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Register.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiText.h"
#include "menus/services/Register.h"
#include "menus/services/SoundManager.h"
#include "minigame/PlayerController1.h"
#include "minigame/Register.h"
#include "minigame/UiManager.h"
#include "minigame/aiplayer.h"
#include "minigame/enemCtr.h"
#include "tests/support/WorldFixture.h"

namespace minigametest {

/// Every name the race plays through the sound player.
inline const std::vector<std::string> kRaceSounds = {"fire1", "fire2", "hit1",  "hit2",  "win",
                                                     "enem",  "search", "start", "click", "collect_cube"};

/// A controller whose single layer holds the runner's and the contestants' states.
inline std::shared_ptr<engine::AnimationControllerAsset> raceController() {
    // Every state gets the same one-second looping clip, because the tests look at state names and
    // playback speed, not at poses.
    nlohmann::json states = nlohmann::json::array();
    for (const char* s : {"idle1", "idle2", "idle3", "idle4", "idle5", "run", "win", "die1", "die2", "die3", "die4"})
        states.push_back({{"name", s}, {"clip", {{"length", 1.0}, {"loop", true}}}});
    // nlohmann::json reads a braced list of string-keyed pairs as an object. The additional braces
    // around that object are what make "layers" an array with one entry.
    nlohmann::json j = {{"layers", {{{"name", "Base"}, {"default", "idle1"}, {"states", states}}}}};
    std::string err;
    auto asset = engine::AnimationControllerAsset::fromJson(j, "anim/race-test.json", err);
    // A failed expectation is recorded but does not stop the test, so the caller would go on with
    // a null controller.
    EXPECT_TRUE(asset) << err;
    return asset;
}

class RaceFixture : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // All component types are registered before a builder adds any of them.
        engine::registerAudioComponents();
        engine::registerAnimComponents();
        engine::registerPhysicsComponents();
        engine::registerUiComponents();
        engine::registerKitsComponents();
        registerServicesComponents();
        registerMinigameComponents();
        // Input and settings are global and outlive a world. They are reset here and again in
        // `TearDown`, so a stick held by one test cannot steer the runner in the next.
        engine::Input::reset();
        engine::SettingsStore::reset();
        // Speeds, idle states and catches are drawn at random; a fixed seed makes each test repeat
        // the same draws.
        engine::Random::seed(7);
        engine::EngineOptions options;
        options.headless = true;
        engine::installAudio(*world, options);
        // One asset, shared by the runner and all contestants of the test.
        controller = raceController();
    }
    void TearDown() override {
        engine::Input::reset();
        engine::SettingsStore::reset();
        WorldFixture::TearDown();
    }

    /// The named sound player with each name on a clip of `seconds` of silence.
    SoundManager& makeSounds(const std::vector<std::string>& names = kRaceSounds, float seconds = 3.0f) {
        // The list of sounds is filled while the object is detached, so it is complete when the
        // manager joins the world. Each entry's `audio` is left for the manager to set.
        auto holder = world->createDetached("SoundManager");
        auto& sm = holder->addComponent<SoundManager>();
        for (const auto& n : names) {
            Sounds s;
            s.name = n;
            // Silence with a real length: `isPlaying` stays true long enough for a test to observe
            // it.
            s.clip = engine::AudioClip::silence(seconds);
            sm.sounds.push_back(s);
        }
        world->attach(std::move(holder));
        // Only the first manager is remembered, so `player()` keeps referring to it if a test
        // makes another.
        if (!sounds) sounds = &sm;
        return sm;
    }

    // Returns an inactive object. With a null parent it sits at the top level of the world.
    engine::SceneObject& hidden(const std::string& name, engine::SceneObject* parent) {
        auto& o = world->createObject(name, parent);
        o.setActive(false);
        return o;
    }

    UiManager& makeHud() {
        auto& canvas = world->createObject("Canvas");
        auto hudObject = world->createDetached("Hud");
        auto& h = hudObject->addComponent<UiManager>();
        // The HUD is attached before its references are set, because the panels are created as
        // children of the attached object. No frame runs in between, so its first update finds
        // them all.
        auto& hudRoot = world->attach(std::move(hudObject), &canvas);
        h.startpanel = engine::Ref<engine::SceneObject>(world->createObject("StartPanel", &hudRoot));
        h.gameplaypanel = engine::Ref<engine::SceneObject>(hidden("GameplayPanel", &hudRoot));
        // The lights are children of the gameplay panel, so `gameplaypanel` has to be assigned
        // before it is dereferenced here.
        h.green = engine::Ref<engine::SceneObject>(hidden("Green", &*h.gameplaypanel));
        h.red = engine::Ref<engine::SceneObject>(hidden("Red", &*h.gameplaypanel));
        h.losepanel = engine::Ref<engine::SceneObject>(hidden("LosePanel", &hudRoot));
        h.winpanel = engine::Ref<engine::SceneObject>(hidden("WinPanel", &hudRoot));
        h.wineffet = engine::Ref<engine::SceneObject>(hidden("WinEffect", &hudRoot));
        // Active itself, but under a hidden panel: the timer appears when `btnstart` shows the
        // panel.
        auto& timer = world->createObject("Timer", &*h.gameplaypanel);
        h.timershow = engine::Ref<engine::UiText>(timer.addComponent<engine::UiText>());
        h.bloodeefect = engine::Ref<engine::SceneObject>(hidden("Blood", nullptr));
        return h;
    }

    /// The doll, disabled when the test drives `animcor` by hand.
    enemCtr& makeDoll(float firstGreen = 2.0f, bool running = true) {
        auto o = world->createDetached("Doll");
        auto& d = o->addComponent<enemCtr>();
        // Length in seconds of the first green phase. 0 makes the doll turn in the first frame of
        // the race.
        d.mytimer = firstGreen;
        // Switched off before attaching, so a disabled doll does not get even one update.
        d.setEnabled(running);
        world->attach(std::move(o));
        return d;
    }

    PlayerController1& makeRunner() {
        // The stick comes first because the runner is wired to it before being attached.
        auto& stickObject = world->createObject("Joystick");
        stick = &stickObject.addComponent<engine::VirtualJoystick>();
        auto o = world->createDetached("Runner");
        o->setTag("Player");
        // The camera tests compute their expected offset from this position.
        o->setPosition(engine::Vec3(0, 0, -40));
        auto& body = o->addComponent<engine::RigidBody>();
        o->addComponent<engine::BoxCollider>();
        auto& anim = o->addComponent<engine::AnimationController>();
        anim.controller = controller;
        auto& pc = o->addComponent<PlayerController1>();
        pc.thisRigidbody = engine::Ref<engine::RigidBody>(body);
        pc.joystick = engine::Ref<engine::VirtualJoystick>(*stick);
        world->attach(std::move(o));
        return pc;
    }

    // Unlike the runner, a contestant gets a collider and an animation controller but no rigid
    // body. It starts at the default position unless the test moves it.
    aiplayer& makeContestant(const std::string& name, bool female = false) {
        auto o = world->createDetached(name);
        o->addComponent<engine::BoxCollider>();
        auto& anim = o->addComponent<engine::AnimationController>();
        anim.controller = controller;
        auto& ai = o->addComponent<aiplayer>();
        ai.femal = female;
        world->attach(std::move(o));
        return ai;
    }

    /// Sound player, HUD, doll and runner; the race has not started.
    void makeRace(float firstGreen = 2.0f, bool dollRunning = true) {
        // The sound player comes first, so it is there before anything that plays through it.
        makeSounds();
        hud = &makeHud();
        doll = &makeDoll(firstGreen, dollRunning);
        runner = &makeRunner();
        // One frame passes here. Objects a test adds afterwards have their first frame in the
        // test's own `step()`.
        step();
    }

    /// The stick as the keyboard would hold it.
    void holdStick(float h, float v) {
        // The override stays in force across frames, so a test lets go by calling this again with
        // zeros.
        engine::Input::setAxisOverride("Horizontal", h);
        engine::Input::setAxisOverride("Vertical", v);
    }

    // Needs `makeSounds` to have run and a name from its list, as neither pointer is checked.
    engine::AudioPlayer& player(const std::string& name) { return *sounds->find(name)->audio; }
    engine::AnimationController& animOf(engine::GameComponent& c) {
        return *c.object().component<engine::AnimationController>();
    }

    std::shared_ptr<engine::AnimationControllerAsset> controller;
    // This and the pointers below stay null until a builder or `makeRace` sets them.
    SoundManager* sounds = nullptr;
    UiManager* hud = nullptr;
    enemCtr* doll = nullptr;
    PlayerController1* runner = nullptr;
    engine::VirtualJoystick* stick = nullptr;
};

} // namespace minigametest
