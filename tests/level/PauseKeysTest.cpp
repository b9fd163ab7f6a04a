// Pausing the shipped level from the devices: Escape, the pad's start and the window losing
// focus bring up the pause panel and hold the level's sounds; back from the panel resumes.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameTime.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/DeviceEvents.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

using testsupport::keyEvent;
using testsupport::padEvent;
SDL_Event focusLost() { return testsupport::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }

class PauseKeys : public testsupport::ShippedSceneFixture {
public:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        progress::selectedlevel.set(1);
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
        step(2);
        world->findFirst<levelmanager>(true)->StartGamePlay();
        step(2);
        flow = world->findFirst<mygamemanager>(true);
        ASSERT_NE(flow, nullptr);
        panel = world->findPath("/GameCanvas/PausePanel");
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        AudioMixer::get().resumeGame();
        ShippedSceneFixture::TearDown();
    }
    /// One frame with the press, one with the release.
    void press(const SDL_Event& down, const SDL_Event& up) {
        Input::handleEvent(down);
        step();
        Input::handleEvent(up);
        step();
    }
    void escape() { press(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE)); }
    void start() {
        press(padEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START),
              padEvent(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START));
    }
    mygamemanager* flow = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(PauseKeys, EscapeStartAndFocusLossPauseAndHoldTheSounds) {
    flow->Startmission();
    step(2);
    struct Case {
        const char* name;
        void (PauseKeys::*pause)();
    };
    const Case cases[] = {
        {"Escape", &PauseKeys::escape},
        {"the pad's start", &PauseKeys::start},
        {"focus loss", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSettings loop;
        loop.loop = true;
        loop.bus = AudioBus::Music;
        const VoiceId music = AudioMixer::get().start(AudioClip::silence(10.0f), loop);
        step(5);
        ASSERT_FALSE(panel->activeSelf());
        if (c.pause) (this->*c.pause)();
        else {
            Input::handleEvent(focusLost());
            step(2);
        }
        ASSERT_TRUE(panel->activeSelf()) << "no pause panel";
        EXPECT_EQ(GameTimeScale::get(), 0.0f);
        EXPECT_TRUE(AudioMixer::get().gamePaused());
        const float heldAt = AudioMixer::get().time(music);
        VoiceSettings click;
        const VoiceId uiSound = AudioMixer::get().start(AudioClip::silence(10.0f), click);
        step(10);
        EXPECT_FLOAT_EQ(AudioMixer::get().time(music), heldAt) << "the music played on under the pause";
        EXPECT_GT(AudioMixer::get().time(uiSound), 0.1f) << "the pause panel's own sound was held";

        // Focus comes back: still paused, on the panel.
        SDL_Event gained = testsupport::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Input::handleEvent(gained);
        step(2);
        EXPECT_TRUE(panel->activeSelf());

        // Back from the panel (Escape for the keyboard's cases, start for the pad's) resumes.
        if (c.pause == &PauseKeys::start) start();
        else escape();
        EXPECT_FALSE(panel->activeSelf()) << "back did not resume";
        EXPECT_EQ(GameTimeScale::get(), 1.0f);
        EXPECT_FALSE(AudioMixer::get().gamePaused());
        step(10);
        EXPECT_GT(AudioMixer::get().time(music), heldAt + 0.1f) << "the music stayed held after resume";
        AudioMixer::get().stop(music);
        AudioMixer::get().stop(uiSound);
    }
}

TEST_F(PauseKeys, NothingPausesOffPlayAndEscapeOnTheMissionPanelGoesHome) {
    // The mission panel is up: focus loss leaves it as it is.
    ASSERT_TRUE(world->findPath("/GameCanvas/MissionPanel")->activeSelf());
    Input::handleEvent(focusLost());
    step(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(AudioMixer::get().gamePaused());
    EXPECT_TRUE(world->findPath("/GameCanvas/MissionPanel")->activeSelf());
    EXPECT_EQ(world->sceneName(), "gameplay");
    escape();
    step(30);
    EXPECT_EQ(world->sceneName(), "mainmenu");
}

// A pause rebound in CONTROLS pauses by the new key alone, and resumes by it.
TEST_F(PauseKeys, ARebindingOfThePauseTakesEffect) {
    flow->Startmission();
    step(2);
    std::string why;
    ASSERT_TRUE(InputActions::rebind("pause", false, "K", why)) << why;
    escape();
    EXPECT_FALSE(panel->activeSelf()) << "the old key still pauses";
    press(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_K), keyEvent(SDL_KEYUP, SDL_SCANCODE_K));
    EXPECT_TRUE(panel->activeSelf());
    press(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_K), keyEvent(SDL_KEYUP, SDL_SCANCODE_K));
    EXPECT_FALSE(panel->activeSelf());
}

// On the mission panel the pad's start starts the mission, as START does, and does not
// pause it in the same press; the next start pauses.
TEST_F(PauseKeys, ThePadsStartOnTheMissionPanelStartsTheMission) {
    ASSERT_TRUE(world->findPath("/GameCanvas/MissionPanel")->activeSelf());
    start();
    EXPECT_FALSE(world->findPath("/GameCanvas/MissionPanel")->activeSelf());
    EXPECT_TRUE(world->findPath("/GameCanvas/GameplayControls")->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    start();
    EXPECT_TRUE(panel->activeSelf());
}

} // namespace
#endif
