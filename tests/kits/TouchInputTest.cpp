// The two halves of a phone's screen: which drags turn the view ("Mouse X" / "Mouse Y") and
// which belong to the movement stick, the stick that walks through the input axes, the
// console's override, and the pointer that a new scene shows again.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/kits/joystick/VirtualJoystick.h"
#include "engine/kits/Register.h"
#include "engine/kits/touchinput/TouchInput.h"
#include "engine/ui/UiRect.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
constexpr float kWidth = 1280, kHeight = 720;

class Look : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerKitsComponents();
        Input::reset();
        Input::setScreenSize(int(kWidth), int(kHeight));
        TouchInput::install(*world);
    }
    void TearDown() override {
        Input::setUiHitTest(nullptr);
        Input::reset();
        WorldFixture::TearDown();
    }
    /// A frame in which the finger goes down at `from`, then a frame in which it moves by `by`.
    void drag(int id, Vec2 from, Vec2 by) {
        Input::injectTouch(id, from, TouchPhase::Began);
        step();
        Input::endFrame();
        Input::injectTouch(id, from + by, TouchPhase::Moved);
    }
};

struct DragCase {
    const char* name;
    int id;         ///< -1 is the mouse
    Vec2 from, by;  ///< pixels, bottom-left origin
    bool overUi;    ///< the finger went down on a button
    Vec2 look;      ///< expected ("Mouse X", "Mouse Y")
};

class HalfScreen : public Look, public ::testing::WithParamInterface<DragCase> {};
} // namespace

TEST_P(HalfScreen, OnlyDragsThatBeganOnTheRightHalfLook) {
    const DragCase& c = GetParam();
    Input::setUiHitTest([&](Vec2) { return c.overUi; });
    drag(c.id, c.from, c.by);
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse X"), c.look.x);
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse Y"), c.look.y);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, HalfScreen,
    ::testing::Values(DragCase{"right_half", 3, {1000, 300}, {50, -20}, false, {5, -2}},
                      DragCase{"left_half_is_the_stick", 3, {200, 300}, {50, 20}, false, {0, 0}},
                      // a stick finger that wanders across the middle still steers, never looks
                      DragCase{"left_then_across", 3, {600, 300}, {300, 0}, false, {0, 0}},
                      DragCase{"middle_column_looks", 3, {kWidth / 2, 300}, {10, 0}, false, {1, 0}},
                      DragCase{"mouse_anywhere", -1, {100, 300}, {-40, 10}, false, {-4, 1}},
                      DragCase{"began_on_a_button", 3, {1000, 300}, {50, 0}, true, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Look, TheStickFingerAndTheLookFingerAtOnce) {
    Input::injectTouch(1, Vec2(200, 200), TouchPhase::Began);
    Input::injectTouch(2, Vec2(900, 400), TouchPhase::Began);
    step();
    Input::endFrame();
    Input::injectTouch(1, Vec2(260, 260), TouchPhase::Moved);  // walking
    Input::injectTouch(2, Vec2(870, 400), TouchPhase::Moved);  // looking left
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse X"), -3);
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse Y"), 0);
    EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 3); // the plain axis sums both

    // The look finger lifts and a new one goes down on the left with the same id: it steers.
    Input::injectTouch(2, Vec2(870, 400), TouchPhase::Ended);
    step();
    Input::endFrame();
    drag(2, Vec2(100, 100), Vec2(80, 0));
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse X"), 0);
}

TEST_F(Look, AFingerThatMovesInTheFrameItGoesDownIsPlacedWhereItBegan) {
    Input::injectTouch(4, Vec2(300, 300), TouchPhase::Began);
    Input::injectTouch(4, Vec2(800, 300), TouchPhase::Moved); // a fast swipe across the middle
    EXPECT_FLOAT_EQ(TouchInput::axis("Mouse X"), 0);
}

TEST_F(Look, TheConsoleOverrideWinsAndOtherAxesPassThrough) {
    drag(5, Vec2(200, 300), Vec2(50, 0)); // a stick drag that would be taken back
    Input::setAxisOverride("Mouse X", 2.5f);
    EXPECT_FLOAT_EQ(TouchInput::axis("mouse x"), 2.5f);
    Input::clearAxisOverride("Mouse X");
    Input::setKeyOverride("D", true);
    EXPECT_FLOAT_EQ(TouchInput::axis("Horizontal"), 1);
}

TEST_F(Look, AHiddenPointerComesBackWithTheNextScene) {
    TouchInput::setCursorVisible(false);
    EXPECT_FALSE(TouchInput::cursorVisible());
    step();
    EXPECT_FALSE(TouchInput::cursorVisible()); // stays hidden while the scene plays
    world->beginScene("mainmenu", 1);
    EXPECT_TRUE(TouchInput::cursorVisible()); // the menu needs its pointer
}

TEST_F(Look, AStickThatDrivesTheAxesWalksAndLetsGoToZero) {
    auto& area = world->createObject("Stick");
    auto& rect = area.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = Vec2(0, 0);
    rect.anchoredPosition = Vec2(190, 190);
    rect.sizeDelta = Vec2(260, 260);
    auto& stick = area.addComponent<VirtualJoystick>();
    stick.drivesAxes = true;
    const ScreenRect r = screenRectOf(area);
    stick.dragTo(r.center() + Vec2(0, 130)); // pushed all the way up
    EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0);
    Input::setKeyOverride("A", true); // the keys still walk: the larger of the two wins
    stick.dragTo(r.center() + Vec2(65, 0));
    EXPECT_FLOAT_EQ(Input::axis("Horizontal"), -1);
    Input::setKeyOverride("A", false);
    EXPECT_NEAR(Input::axis("Horizontal"), 0.5f, 1e-4f);
    stick.releaseStick();
    EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
    stick.drivesAxes = false; // a stick that does not drive them leaves the axes alone
    stick.dragTo(r.center() + Vec2(0, 130));
    EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
}
