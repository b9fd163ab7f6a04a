// Pausing the race, the axe arena and the air battle from the devices: Escape, the pad's
// start and the window losing focus bring up a pause panel and hold the sounds; back from
// it, or a tap on RESUME, resumes, and MENU leaves for the menu.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameTime.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiSystem.h"
#include "menus/services/PauseOverlay.h"
#include "minigame/UiManager.h"
#include "tests/support/DeviceEvents.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

using testsupport::keyEvent;
SDL_Event padEvent(Uint32 type) { return testsupport::padEvent(type, SDL_CONTROLLER_BUTTON_START); }

struct Mode {
    const char* scene;
    bool race; ///< the race runs once its start button is pressed
};

class ModePause : public testsupport::ShippedSceneFixture, public ::testing::WithParamInterface<Mode> {
public:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadShippedScene(GetParam().scene));
        step(3);
        if (GetParam().race) {
            auto* ui = world->findFirst<UiManager>(true);
            ASSERT_NE(ui, nullptr);
            ui->btnstart();
            step(3);
        }
        pause = world->findFirst<PauseOverlay>(true);
        ASSERT_NE(pause, nullptr) << GetParam().scene << " has no pause";
    }
    void TearDown() override {
        AudioMixer::get().resumeGame();
        GameTimeScale::set(1);
        ShippedSceneFixture::TearDown();
    }
    void escape() {
        Input::handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
        step();
        Input::handleEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
        step();
    }
    void start() {
        Input::handleEvent(padEvent(SDL_CONTROLLERBUTTONDOWN));
        step();
        Input::handleEvent(padEvent(SDL_CONTROLLERBUTTONUP));
        step();
    }
    void loseFocus() {
        Input::handleEvent(testsupport::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        step(2);
    }
    /// A player's tap on the pause panel's button `name`, through the UI's hit testing.
    void tap(const char* name) {
        ASSERT_NE(pause->panel(), nullptr);
        SceneObject* button = pause->panel()->find(name);
        ASSERT_NE(button, nullptr) << name;
        const auto hit = UiSystem::hitTest(*world, screenRectOf(*button).center());
        ASSERT_TRUE(hit) << "nothing under " << name;
        GameComponent* receiver = UiSystem::receiverFor(hit->graphic->object());
        ASSERT_TRUE(receiver && &receiver->object() == button) << name << " does not take the tap";
        Input::injectTouch(7, screenRectOf(*button).center(), TouchPhase::Began);
        Input::injectTouch(7, screenRectOf(*button).center(), TouchPhase::Ended);
        step(2);
    }
    PauseOverlay* pause = nullptr;
};

TEST_P(ModePause, EachDevicePausesWithTheSoundsHeldAndBackResumes) {
    void (ModePause::*ways[])() = {&ModePause::escape, &ModePause::start, &ModePause::loseFocus};
    const char* names[] = {"Escape", "the pad's start", "focus loss"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        VoiceSettings loop;
        loop.loop = true;
        const VoiceId effect = AudioMixer::get().start(AudioClip::silence(10.0f), loop);
        step(3);
        ASSERT_FALSE(pause->paused());
        (this->*ways[i])();
        ASSERT_TRUE(pause->paused());
        EXPECT_EQ(GameTimeScale::get(), 0.0f);
        EXPECT_TRUE(AudioMixer::get().gamePaused());
        const float heldAt = AudioMixer::get().time(effect);
        step(10);
        EXPECT_FLOAT_EQ(AudioMixer::get().time(effect), heldAt) << "the sound played on under the pause";
        // Focus coming back leaves it paused; back (Escape, or start for the pad) resumes.
        Input::handleEvent(testsupport::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        step(2);
        EXPECT_TRUE(pause->paused());
        if (i == 1) start();
        else escape();
        EXPECT_FALSE(pause->paused()) << "back did not resume";
        EXPECT_GT(GameTimeScale::get(), 0.0f);
        EXPECT_FALSE(AudioMixer::get().gamePaused());
        AudioMixer::get().stop(effect);
    }
}

TEST_P(ModePause, ThePanelsButtonsResumeAndLeave) {
    escape();
    ASSERT_TRUE(pause->paused());
    ASSERT_NO_FATAL_FAILURE(tap("ResumeButton"));
    EXPECT_FALSE(pause->paused());
    EXPECT_GT(GameTimeScale::get(), 0.0f);
    escape();
    ASSERT_TRUE(pause->paused());
    ASSERT_NO_FATAL_FAILURE(tap("MenuButton"));
    step(5);
    EXPECT_EQ(world->sceneName(), "mainmenu");
    EXPECT_EQ(GameTimeScale::get(), 1.0f);
    EXPECT_FALSE(AudioMixer::get().gamePaused());
}

// Without touch: the focus starts on RESUME; Down and Return (or the D-pad and the pad's A)
// reach MENU and press it, as a tap would.
TEST_P(ModePause, TheKeysAndThePadReachThePanelsButtons) {
    auto press = [&](const char* key) {
        Input::setKeyOverride(key, true);
        step();
        Input::setKeyOverride(key, false);
        step();
    };
    auto& focus = world->system<UiSystem>()->focus();
    escape();
    ASSERT_TRUE(pause->paused());
    press("Return"); // the first key shows the focus
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->object().name(), "ResumeButton");
    press("Return");
    EXPECT_FALSE(pause->paused()) << "Return on RESUME did not resume";
    start();
    ASSERT_TRUE(pause->paused());
    press("Joystick dpdown");
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->object().name(), "MenuButton");
    press("Joystick a");
    step(5);
    EXPECT_EQ(world->sceneName(), "mainmenu");
}

INSTANTIATE_TEST_SUITE_P(Modes, ModePause,
                         ::testing::Values(Mode{"LifeGame", true}, Mode{"axe", false}, Mode{"airbattle", false}),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
#endif
