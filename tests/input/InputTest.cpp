/*
 * Feeds hand-built SDL events, scripted overrides and injected touches into the static Input
 * state, then reads back the named axes, keys and touches. Input holds its state between calls, so
 * the fixture resets it around each test and fixes the screen size that pixel positions depend on.
 * Within a test a frame lasts until Input::endFrame(): press and release edges, pointer movement
 * and ended touches are visible before that call and gone after it, while held keys, overrides and
 * a held stick carry over.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/MissingReference.h"
#include "engine/input/Input.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Zero-initialising leaves the repeat count at 0, so a SDL_KEYDOWN built here counts as a fresh
// press; a test that wants auto-repeat has to set it itself.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}
// The value is SDL's raw range, -32768 to 32767, with positive Y meaning the stick is pulled down.
SDL_Event stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        // The height turns SDL's downward y into the upward y of touches, and both sizes scale a
        // finger's 0 to 1 coordinates into pixels, so the positions expected below hold only for
        // 1280 by 720.
        Input::setScreenSize(1280, 720);
    }
    void TearDown() override { Input::reset(); }
};

// One row of the axis table: the keys held, the raw stick values and the axes they should give.
// The stick's Y has SDL's sign and vertical the opposite one, so a stickY of -32768 expects +1.
struct AxisCase {
    const char* name;
    std::vector<SDL_Keycode> held;
    Sint16 stickX, stickY;
    float horizontal, vertical;
};

std::ostream& operator<<(std::ostream& os, const AxisCase& c) { return os << c.name; }

class AxisMapping : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisMapping, KeysAndStickGiveTheNamedAxes) {
    const auto& c = GetParam();
    for (SDL_Keycode k : c.held) Input::handleEvent(key(SDL_KEYDOWN, k));
    Input::handleEvent(stick(SDL_CONTROLLER_AXIS_LEFTX, c.stickX));
    Input::handleEvent(stick(SDL_CONTROLLER_AXIS_LEFTY, c.stickY));
    EXPECT_NEAR(Input::axis("Horizontal"), c.horizontal, 1e-3f);
    EXPECT_NEAR(Input::axis("Vertical"), c.vertical, 1e-3f);
}

// The dead zone is 0.19 of full deflection and the rest is stretched back to 0 to 1. A raw 5000 is
// about 0.15 and gives 0; 19660 is about 0.6 and gives 0.41 / 0.81, about 0.506. In the last row
// the key's -1 beats that 0.506 by magnitude; the two are not added.
INSTANTIATE_TEST_SUITE_P(
    Table, AxisMapping,
    ::testing::Values(AxisCase{"nothing", {}, 0, 0, 0, 0},
                      AxisCase{"left arrow", {SDLK_LEFT}, 0, 0, -1, 0},
                      AxisCase{"d", {SDLK_d}, 0, 0, 1, 0},
                      AxisCase{"w and up together", {SDLK_w, SDLK_UP}, 0, 0, 0, 1},
                      AxisCase{"s", {SDLK_s}, 0, 0, 0, -1},
                      AxisCase{"opposites cancel", {SDLK_LEFT, SDLK_RIGHT}, 0, 0, 0, 0},
                      AxisCase{"stick in the dead zone", {}, 5000, -5000, 0, 0},
                      AxisCase{"stick full right, pushed up", {}, 32767, -32768, 1, 1},
                      AxisCase{"stick half way", {}, 19660, 0, (0.6f - 0.19f) / 0.81f, 0},
                      AxisCase{"the stronger of key and stick", {SDLK_a}, 19660, 0, -1, 0}),
    [](const ::testing::TestParamInfo<AxisCase>& i) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "w and
        // up together" becomes "w_and_up_together". The cast to unsigned char matters because
        // isalnum is undefined for negative values.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Pressed and released are edges that endFrame() clears, while held lasts from key-down to key-up.
// The mixed "Space" and "space" also pin that key names ignore case.
TEST_F(InputTest, KeyPressedAndReleasedLastOneFrame) {
    Input::handleEvent(key(SDL_KEYDOWN, SDLK_SPACE));
    EXPECT_TRUE(Input::keyPressed("Space"));
    EXPECT_TRUE(Input::keyHeld("space"));
    Input::endFrame();
    EXPECT_FALSE(Input::keyPressed("Space"));
    EXPECT_TRUE(Input::keyHeld("Space"));
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_SPACE);
    repeat.key.repeat = 1;
    Input::handleEvent(repeat);
    EXPECT_FALSE(Input::keyPressed("Space")); // auto-repeat is not a new press
    Input::handleEvent(key(SDL_KEYUP, SDLK_SPACE));
    EXPECT_TRUE(Input::keyReleased("Space"));
    EXPECT_FALSE(Input::keyHeld("Space"));
    Input::endFrame();
    EXPECT_FALSE(Input::keyReleased("Space"));
}

// The left arrow stays down throughout, so its -1 is what shows once the override is cleared.
// Until then 0.5 wins, across endFrame() too, and a NaN override leaves the earlier 0.5 in place.
TEST_F(InputTest, OverridesWinUntilCleared) {
    Input::handleEvent(key(SDL_KEYDOWN, SDLK_LEFT));
    Input::setAxisOverride("Horizontal", 0.5f);
    EXPECT_EQ(Input::axis("Horizontal"), 0.5f);
    Input::endFrame();
    EXPECT_EQ(Input::axis("horizontal"), 0.5f);
    Input::setAxisOverride("Horizontal", std::nanf(""));
    EXPECT_EQ(Input::axis("Horizontal"), 0.5f);
    Input::clearAxisOverride("Horizontal");
    EXPECT_EQ(Input::axis("Horizontal"), -1.0f);

    // a scripted key stays down through a real key-up of the same key
    Input::setKeyOverride("B", true);
    EXPECT_TRUE(Input::keyPressed("B"));
    Input::handleEvent(key(SDL_KEYUP, SDLK_b));
    EXPECT_TRUE(Input::keyHeld("B"));
    Input::setKeyOverride("B", false);
    EXPECT_FALSE(Input::keyHeld("B"));
    EXPECT_TRUE(Input::keyReleased("B"));
}

// With a height of 720, SDL's y of 20 becomes 700. The move to (130, 10) lands at (130, 710),
// hence a delta of (30, 10): moving up the screen is positive.
TEST_F(InputTest, MouseIsOneTouchWithYUpAndDrivesMouseAxes) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 20;
    Input::handleEvent(down);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).position, Vec2(100, 700));
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    Input::endFrame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 130;
    move.motion.y = 10;
    Input::handleEvent(move);
    EXPECT_EQ(Input::touch(0).delta, Vec2(30, 10));
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::axis("Mouse X"), 30 * Input::kPointerAxisScale, 1e-5f);
    EXPECT_NEAR(Input::axis("Mouse Y"), 10 * Input::kPointerAxisScale, 1e-5f);
    Input::endFrame();
    EXPECT_EQ(Input::axis("Mouse X"), 0);

    // An ended touch stays readable for the rest of its frame, so a reader can see the Ended
    // phase. After endFrame() the list is empty and index 0 throws instead of returning a stale
    // touch.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Input::handleEvent(up);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    Input::endFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::touch(0), engine::MissingReference);
}

TEST_F(InputTest, RightStickLooksAroundLikeThePointer) {
    Input::handleEvent(stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    Input::handleEvent(stick(SDL_CONTROLLER_AXIS_RIGHTY, 3000)); // inside the dead zone
    Input::endFrame(); // a held stick keeps looking every frame, unlike a pointer's movement
    EXPECT_NEAR(Input::axis("Mouse X"), 1.0f, 1e-3f);
    EXPECT_EQ(Input::axis("Mouse Y"), 0.0f);
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f);
    // A removed pad sends no further axis events, so its last deflection must be dropped here or
    // the view would keep turning.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    Input::handleEvent(gone);
    EXPECT_EQ(Input::axis("Mouse X"), 0.0f);
}

TEST_F(InputTest, FingerIsCountedOnceEvenWithItsSyntheticMouseEvent) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    Input::handleEvent(finger);
    // SDL can send a mouse event for a finger as well, marked with SDL_TOUCH_MOUSEID. Counting it
    // would make two touches of one finger. The one kept has the finger's own id, at 0.25 * 1280 =
    // 320 and (1 - 0.25) * 720 = 540.
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.button = SDL_BUTTON_LEFT;
    Input::handleEvent(synthetic);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).id, 42);
    EXPECT_EQ(Input::touch(0).position, Vec2(320, 540));
}

// A pad button SDL has no name for (a newer pad, a damaged replay) gets a name of its own
// instead of a null string.
TEST_F(InputTest, PadButtonsWithoutAnSdlNameAreNamedByNumber) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Input::handleEvent(e);
    EXPECT_TRUE(Input::keyHeld("joystick a"));
    // 200 lies beyond SDL's named buttons. The key-up must build the same name as the key-down, or
    // the button would stay held.
    e.cbutton.button = 200;
    Input::handleEvent(e);
    EXPECT_TRUE(Input::keyHeld("joystick button 200"));
    e.type = SDL_CONTROLLERBUTTONUP;
    Input::handleEvent(e);
    EXPECT_FALSE(Input::keyHeld("joystick button 200"));
}

// Thousands of fingers in one frame (no screen has them; a damaged replay may) keep at most
// kMaxTouches, so each lookup stays short; the next frame takes new ones again.
TEST_F(InputTest, AFloodOfTouchesInOneFrameIsCapped) {
    SDL_Event f{};
    f.tfinger.x = f.tfinger.y = 0.5f;
    // Each finger goes down and up within the frame, so it leaves two events, which is why the
    // bound is twice kMaxTouches. Lifting a finger does not free its place until endFrame().
    for (int i = 0; i < 10000; ++i) {
        f.type = SDL_FINGERDOWN;
        f.tfinger.fingerId = i;
        Input::handleEvent(f);
        f.type = SDL_FINGERUP;
        Input::handleEvent(f);
    }
    EXPECT_LE(Input::touchEvents().size(), 2 * Input::kMaxTouches);
    Input::endFrame();
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 1;
    Input::handleEvent(f);
    EXPECT_EQ(Input::touchCount(), 1);
}

// The hit test claims x below 100. The press at 50 is withheld from "Mouse 0", and so is its
// release, since a release without a press would confuse a reader. The press at 500 gets through.
TEST_F(InputTest, AClickTheUiTookIsNotAlsoTheGamesMouseButton) {
    Input::setUiHitTest([](Vec2 p) { return p.x < 100; });
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 50;
    Input::handleEvent(down);
    EXPECT_FALSE(Input::keyPressed("Mouse 0"));
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Input::handleEvent(up);
    EXPECT_FALSE(Input::keyReleased("Mouse 0"));
    Input::endFrame();
    down.button.x = 500;
    Input::handleEvent(down);
    EXPECT_TRUE(Input::keyPressed("Mouse 0"));
    Input::setUiHitTest({});
}

// Where a touch began decides whether it belongs to the UI. Touch 1 moves 40 pixels and leaves
// Mouse X at 0; touch 2 moves 10 pixels and gives 1.0, a scale of 0.1 per pixel.
TEST_F(InputTest, TouchesThatBeganOnTheUiDoNotMoveTheMouseAxes) {
    Input::setUiHitTest([](Vec2 p) { return p.x < 100; });
    Input::injectTouch(1, {50, 50}, TouchPhase::Began);
    Input::injectTouch(2, {500, 50}, TouchPhase::Began);
    EXPECT_TRUE(Input::touch(0).overUi);
    EXPECT_FALSE(Input::touch(1).overUi);
    Input::injectTouch(1, {90, 50}, TouchPhase::Moved);
    EXPECT_EQ(Input::axis("Mouse X"), 0);
    Input::injectTouch(2, {510, 50}, TouchPhase::Moved);
    EXPECT_NEAR(Input::axis("Mouse X"), 1.0f, 1e-5f);
    Input::setUiHitTest({});
}

// The key-up may go to another window once focus is lost, so the keys are let go here. The touch
// leaves two events in this frame, Began and then Canceled, and stays readable as Canceled.
TEST_F(InputTest, LosingFocusLetsGoOfKeysAndTouches) {
    Input::handleEvent(key(SDL_KEYDOWN, SDLK_LEFT));
    Input::injectTouch(5, {10, 10}, TouchPhase::Began);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::handleEvent(focus);
    EXPECT_FALSE(Input::keyHeld("Left"));
    EXPECT_EQ(Input::axis("Horizontal"), 0);
    ASSERT_EQ(Input::touchEvents().size(), 2u);
    EXPECT_EQ(Input::touchEvents()[1].phase, TouchPhase::Canceled); // the UI lets go of held buttons
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Canceled);
}

} // namespace
