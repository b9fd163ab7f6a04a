/*
 * Exercises the follow camera, the stick's arithmetic, and the stick as a component of a world.
 * The camera tests place a camera beside the fixture's runner, move the runner by hand and compare
 * positions after a known time step. The stick is checked at three levels: the static `stickValue`
 * function, pointer handlers called directly with made-up events, and injected touches that reach
 * it through the input and UI systems. In the last group an injection takes effect in the
 * following `step()`, so each touch phase gets a frame of its own.
 */
#include "engine/input/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "minigame/camfollow.h"
#include "tests/minigame/RaceFixture.h"

using namespace engine;
using minigametest::RaceFixture;

namespace {

class CamFollowTest : public RaceFixture {
protected:
    // Speed and pose are set while the object is still detached, so the camera's first frame
    // already sees them. The world takes ownership on attach, and the returned reference is good
    // for as long as the object lives there.
    camfollow& makeCamera(Vec3 at) {
        auto o = world->createDetached("Camera");
        o->setPosition(at);
        o->setEulerAngles(Vec3(20, 0, 0));
        auto& c = o->addComponent<camfollow>();
        c.speed = 5;
        world->attach(std::move(o));
        return c;
    }
};

// The doll is disabled and the race never starts, so only the test moves the runner.
TEST_F(CamFollowTest, KeepsItsFirstFrameOffsetEasingTowardIt) {
    makeRace(100.0f, false);
    camfollow& cam = makeCamera(Vec3(0, 6, -48));
    // The first frame fixes the offset as camera minus runner: (0, 6, -48) - (0, 0, -40) = (0, 6,
    // -8).
    step();
    EXPECT_EQ(cam.playercont.get(), runner);
    EXPECT_NEAR(glm::length(cam.offset - Vec3(0, 6, -8)), 0.0f, 1e-4f);
    const Quat rot = cam.object().rotation();

    // The camera's goal is now runner plus offset, (2, 6, -38), a gap of (2, 0, 10). One 0.02 s
    // frame at speed 5 covers a tenth of it and ends at (0.2, 6, -47).
    runner->object().setPosition(Vec3(2, 0, -30));
    step(1, 0.02f);
    // One frame closes speed x dt = 10% of the gap.
    const Vec3 target = Vec3(2, 6, -38);
    EXPECT_NEAR(glm::length(cam.object().position() - (Vec3(0, 6, -48) + (target - Vec3(0, 6, -48)) * 0.1f)), 0.0f, 1e-3f);
    // Each frame leaves a fixed share of the gap, so the distance shrinks geometrically and is far
    // below the tolerance after five seconds.
    simulate(5.0f);
    EXPECT_NEAR(glm::length(cam.object().position() - target), 0.0f, 1e-3f);
    EXPECT_EQ(cam.object().rotation(), rot) << "the camera never turns";

    // A long frame does not overshoot: the step is clamped to the whole gap.
    runner->object().setPosition(Vec3(2, 0, 0));
    // 5 x 0.3 = 1.5 gaps. Unclamped, the 30 units from z = -38 to -8 would become 45 and the
    // camera would land at z = 7.
    step(1, 0.3f);
    EXPECT_NEAR(glm::length(cam.object().position() - Vec3(2, 6, -8)), 0.0f, 1e-3f);
}

TEST_F(CamFollowTest, WithoutARunnerTheCameraStays) {
    // No `makeRace` here, so the camera finds no runner to take an offset from and has to keep its
    // place.
    camfollow& cam = makeCamera(Vec3(1, 2, 3));
    simulate(1.0f);
    EXPECT_FALSE(cam.playercContainer);
    EXPECT_EQ(cam.object().position(), Vec3(1, 2, 3));
}

// A stick centred at (100, 100) with a 50-pixel radius.
struct StickPoint {
    // Pixels, in the same space as the centre.
    Vec2 finger;
    // Expected stick reading, with a length of at most 1.
    Vec2 value;
};

class StickValue : public ::testing::TestWithParam<StickPoint> {};

TEST_P(StickValue, OffsetFromTheCentreOverTheRadiusClampedToTheDisc) {
    // The dead zone is 0 here, so small offsets are not hidden. (125, 100) is 25 / 50 = 0.5 to the
    // right. (200, 200) gives (2, 2), which is scaled back to length 1 and keeps its direction,
    // hence 0.7071 on both axes.
    const Vec2 v = VirtualJoystick::stickValue(GetParam().finger, Vec2(100, 100), 50, 0.0f);
    EXPECT_NEAR(v.x, GetParam().value.x, 1e-5f);
    EXPECT_NEAR(v.y, GetParam().value.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Points, StickValue,
                         ::testing::Values(StickPoint{{100, 100}, {0, 0}}, StickPoint{{125, 100}, {0.5f, 0}},
                                           StickPoint{{100, 50}, {0, -1}}, StickPoint{{300, 100}, {1, 0}},
                                           StickPoint{{200, 200}, {0.70710678f, 0.70710678f}},
                                           StickPoint{{90, 130}, {-0.2f, 0.6f}}));

TEST(StickValueEdges, DeadZoneAndDegenerateAreasReadZero) {
    // 5 / 50 = 0.1 lies inside the 0.2 dead zone.
    EXPECT_EQ(VirtualJoystick::stickValue({105, 100}, {100, 100}, 50, 0.2f), Vec2(0, 0));
    EXPECT_EQ(VirtualJoystick::stickValue({150, 100}, {100, 100}, 0, 0.0f), Vec2(0, 0));
    // NaN compares false with everything, so a plain `radius <= 0` test would let it through and
    // the result would be NaN too.
    EXPECT_EQ(VirtualJoystick::stickValue({150, 100}, {100, 100}, std::nanf(""), 0.0f), Vec2(0, 0));
}

class StickTest : public RaceFixture {};

TEST_F(StickTest, AFingerTakesTheStickAndLiftingItCentresItExactly) {
    auto& area = world->createObject("Stick");
    auto& rect = area.addComponent<UiRect>();
    // With both anchors on one point the rect does not stretch with its parent, and `sizeDelta` is
    // its whole size: 200 x 200, a radius of 100.
    rect.anchorMin = rect.anchorMax = Vec2(0, 0);
    rect.pivot = Vec2(0.5f, 0.5f);
    rect.anchoredPosition = Vec2(200, 200);
    rect.sizeDelta = Vec2(200, 200);
    auto& knobObject = world->createObject("Knob", &area);
    auto& knob = knobObject.addComponent<UiRect>();
    auto& js = area.addComponent<VirtualJoystick>();
    js.knob = Ref<SceneObject>(knobObject);

    // Positions are taken from the rect on screen, so the test holds whatever scale or origin the
    // layout uses.
    const ScreenRect r = screenRectOf(area);
    const Vec2 c = r.center();
    const float radius = 0.5f * std::min(r.size().x, r.size().y);
    UiPointerEvent e;
    e.touchId = 3;
    e.position = c + Vec2(radius * 0.5f, 0);
    js.onPointerDown(e);
    EXPECT_NEAR(js.Horizontal(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(js.Vertical(), 0.0f);
    // Three radii out reads 1, not 3, and the knob below likewise stops at 100 units, the edge of
    // the area.
    e.position = c + Vec2(0, radius * 3);
    js.onDrag(e);
    EXPECT_NEAR(js.Vertical(), 1.0f, 1e-4f);
    step();
    EXPECT_NEAR(knob.anchoredPosition.y, 100.0f, 1e-3f) << "the knob shows the stick";

    // Had this event been accepted, the stick would read (-1, 0) and the vertical value would drop
    // to 0.
    UiPointerEvent other = e;
    other.touchId = 4;
    other.position = c - Vec2(radius, 0);
    js.onDrag(other);
    EXPECT_NEAR(js.Vertical(), 1.0f, 1e-4f) << "another finger does not steal the stick";

    js.onPointerUp(e, false);
    // Compared exactly, because a tiny remainder would still count as a push.
    EXPECT_EQ(js.Horizontal(), 0.0f);
    EXPECT_EQ(js.Vertical(), 0.0f);
    // The knob is moved in the frame update, not in the pointer handlers, so it needs a step to
    // follow.
    step();
    EXPECT_EQ(knob.anchoredPosition, Vec2(0, 0));
}

TEST_F(StickTest, KeysAndPadFeedItWhenNoFingerIsOnIt) {
    auto& area = world->createObject("Stick");
    area.addComponent<UiRect>();
    auto& js = area.addComponent<VirtualJoystick>();
    holdStick(-1, 0.25f);
    EXPECT_FLOAT_EQ(js.Horizontal(), -1.0f);
    EXPECT_FLOAT_EQ(js.Vertical(), 0.25f);
    // The keys still hold -1 at this point. A finger at the centre reads 0, which shows that the
    // finger replaces the keys and is not added to them.
    js.dragTo(screenRectOf(area).center());
    EXPECT_EQ(js.Horizontal(), 0.0f) << "a finger on the stick wins over the keys";
    js.releaseStick();
    // The axes are still held at -1, so a reading of 0 can only come from `useKeys` being off.
    js.useKeys = false;
    EXPECT_EQ(js.Horizontal(), 0.0f);
    js.useKeys = true;
    holdStick(0, 0);
    EXPECT_EQ(js.Horizontal(), 0.0f);
    EXPECT_EQ(js.Vertical(), 0.0f);
}

} // namespace

namespace {

// The stick as the UI delivers real touches to it.
class StickThroughUi : public RaceFixture {
protected:
    // The base class creates the world, so it runs first; input and UI systems are then added
    // before any touch is injected.
    void SetUp() override {
        RaceFixture::SetUp();
        EngineOptions o;
        o.headless = true;
        installInput(*world, o);
        world->addSystem(std::make_unique<UiSystem>(o));
        Canvas::setScreenSize(Vec2(1280, 720));
        auto& canvas = world->createObject("Canvas");
        canvas.addComponent<Canvas>();
        auto& area = world->createObject("Stick", &canvas);
        auto& r = area.addComponent<UiRect>();
        r.anchorMin = r.anchorMax = Vec2(0, 0);
        // Centre (200, 200) and radius 100: the touches below divide their pixel offset by 100.
        r.anchoredPosition = Vec2(200, 200);
        r.sizeDelta = Vec2(200, 200);
        area.addComponent<UiImage>();
        js = &area.addComponent<VirtualJoystick>();
        step();
    }
    VirtualJoystick* js = nullptr;
};

TEST_F(StickThroughUi, ATouchDraggedOnTheStickSteersAndLettingGoCentresIt) {
    Input::injectTouch(1, {200, 200}, TouchPhase::Began);
    step();
    EXPECT_TRUE(js->touched());
    Input::injectTouch(1, {203, 200}, TouchPhase::Moved); // a nudge below any drag threshold
    step();
    // 3 / 100. If the stick waited for a drag threshold, this would still read 0.
    EXPECT_NEAR(js->Horizontal(), 0.03f, 0.005f);
    Input::injectTouch(1, {200, 280}, TouchPhase::Moved);
    step();
    EXPECT_FLOAT_EQ(js->Horizontal(), 0.0f);
    EXPECT_NEAR(js->Vertical(), 0.8f, 0.02f);
    Input::injectTouch(1, {400, 200}, TouchPhase::Moved); // far outside: full right
    step();
    EXPECT_NEAR(js->Horizontal(), 1.0f, 1e-3f);
    Input::injectTouch(1, {400, 200}, TouchPhase::Ended);
    step();
    EXPECT_FALSE(js->touched());
    EXPECT_EQ(js->Horizontal(), 0.0f);
    EXPECT_EQ(js->Vertical(), 0.0f);
}

TEST_F(StickThroughUi, ACancelledTouchAlsoLetsGo) {
    // 50 pixels left of the centre, so the stick is clearly pushed before the cancel.
    Input::injectTouch(2, {150, 200}, TouchPhase::Began);
    step();
    EXPECT_LT(js->Horizontal(), 0.0f);
    Input::injectTouch(2, {150, 200}, TouchPhase::Canceled);
    step();
    EXPECT_EQ(js->Horizontal(), 0.0f);
}

TEST_F(StickThroughUi, ATouchElsewhereLeavesItAlone) {
    // The area spans 100 to 300 on both axes, so this touch misses it.
    Input::injectTouch(3, {900, 500}, TouchPhase::Began);
    step();
    EXPECT_FALSE(js->touched());
    EXPECT_EQ(js->Horizontal(), 0.0f);
}

} // namespace
