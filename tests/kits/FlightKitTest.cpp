// The flight kit at its edges: the aircraft's speed range (no stall, clamps), the ground and
// ceiling limits, banked turns and a crash into the world; the flight camera's switching; the
// target indicator's markers and arrows; the HUD's two modes.
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/kits/Register.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/flight/FlightHud.h"
#include "engine/kits/flight/FlightViewCamera.h"
#include "engine/kits/flight/TargetIndicator.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiText.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {

/// A damageable that keeps what it took.
class Target : public GameComponent, public Damageable {
public:
    int taken = 0;
    // Hits add up instead of overwriting each other, so a crash charged twice would show as twice
    // the damage.
    void takeHit(int damage, SceneObject*) override { taken += damage; }
    float hitRadius() const override { return 2.0f; }
    SceneObject& damageableObject() const override { return object(); }
    // Enlisted only while active: onDeactivate() withdraws it again, so a hidden target does not
    // stay on the list.
    void onActivate() override { enlist(*this); }
    void onDeactivate() override { withdraw(); }
};

// Adds the kits' components, an aircraft builder and a flight recorder to the physics fixture.
// TearDown clears Input because key and axis overrides are static state that would otherwise reach
// the next test.
class Flight : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerKitsComponents();
    }
    void TearDown() override {
        Input::reset();
        PhysicsFixture::TearDown();
    }
    // Player control is off, so the aircraft obeys only setFlightInput() or flyToward() unless a
    // test turns it on. The ground, lowest height and ceiling are set here so that the limits
    // tested do not depend on the component's defaults. The body and collider are in place before
    // the controller is added.
    AircraftController& aircraft(Vec3 at = Vec3(0, 100, 0)) {
        SceneObject& o = world->createObject("Plane");
        o.setPosition(at);
        body(o, 5000);
        o.addComponent<BoxCollider>().size = Vec3(7, 1.6f, 7);
        auto& a = o.addComponent<AircraftController>();
        a.controlEnabled = false;
        a.groundHeight = 0;
        a.minAltitude = 6;
        a.ceiling = 300;
        return a;
    }
    /// Flies `seconds` with fixed inputs, noting the lowest and highest height and speed.
    void fly(AircraftController& a, float pitch, float roll, float throttle, float seconds) {
        // The inputs are set once and hold for all the steps, and stay set afterwards until the
        // next call. One step counts as 0.02 s, so 12 seconds are 600 steps.
        a.setFlightInput(pitch, roll, 0, throttle);
        for (int i = 0; i < int(seconds / 0.02f); ++i) {
            step();
            lowest = std::min(lowest, a.object().position().y);
            highest = std::max(highest, a.object().position().y);
            slowest = std::min(slowest, a.speed());
            fastest = std::max(fastest, a.speed());
        }
    }
    // Each starts beyond any real value so that the first step replaces it. They are not cleared
    // between calls to fly(), so after a second call they cover both flights.
    float lowest = 1e9f, highest = -1e9f, slowest = 1e9f, fastest = -1e9f;
};

// One row of the speed table. Pitch 1 is a full climb and -1 a full dive; throttle 1 is full power
// and -1 full brake.
struct SpeedCase {
    const char* name;
    float pitch, throttle;
    bool expectMin; ///< ends at minSpeed (else at maxSpeed)
};

class SpeedRange : public Flight, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedRange, StaysWithinTheRangeAndNeverStalls) {
    const SpeedCase& c = GetParam();
    AircraftController& a = aircraft(Vec3(0, 150, 0));
    step();
    fly(a, c.pitch, 0, c.throttle, 12.0f);
    // The extremes cover all 600 steps, so a brief dip below minSpeed fails even if the aircraft
    // recovers. The check on speed() after them is about where it settles.
    EXPECT_GE(slowest, a.minSpeed - 1e-3f) << c.name;
    EXPECT_LE(fastest, a.maxSpeed + 1e-3f) << c.name;
    EXPECT_NEAR(a.speed(), c.expectMin ? a.minSpeed : a.maxSpeed, 0.01f) << c.name;
    // It still flies along its nose at that speed: no stall, no falling out of the sky.
    const Vec3 v = a.object().component<RigidBody>()->velocity();
    EXPECT_NEAR(glm::length(v), a.speed(), 0.5f) << c.name;
    // A dot product above 0.99 keeps the direction of travel within about 8 degrees of the nose.
    // Together with the length check it shows that the body really moves at the speed reported.
    EXPECT_GT(glm::dot(glm::normalize(v), a.object().forward()), 0.99f) << c.name;
}

// The third row has no brake at all: the climb alone must bring the speed down to minSpeed, and no
// further.
INSTANTIATE_TEST_SUITE_P(Flight, SpeedRange,
                         ::testing::Values(SpeedCase{"full_brake_level", 0, -1, true},
                                           SpeedCase{"brake_in_a_steep_climb", 1, -1, true},
                                           SpeedCase{"no_throttle_climbing", 1, 0, true},
                                           SpeedCase{"full_throttle", 0, 1, false},
                                           SpeedCase{"full_throttle_diving", -1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Flight, SetSpeedClampsToTheRangeAndIgnoresNonsense) {
    AircraftController& a = aircraft();
    step();
    a.setSpeed(1000);
    EXPECT_EQ(a.speed(), a.maxSpeed);
    a.setSpeed(-5);
    EXPECT_EQ(a.speed(), a.minSpeed);
    // NaN fails every comparison, so it needs its own check; the speed must stay at the minSpeed
    // that the call before left.
    a.setSpeed(std::nanf(""));
    EXPECT_EQ(a.speed(), a.minSpeed);
}

// The ground's top is at height 0, matching groundHeight, and minAltitude is 6, so the dive has to
// stop at about 6 with half a unit of slack. The controls stay at full dive or full climb
// throughout, so it is the limits that level the aircraft.
TEST_F(Flight, ADiveLevelsOutAboveTheGroundAndAClimbBelowTheCeiling) {
    box("Ground", Vec3(0, -1, 0), Vec3(4000, 2, 4000));
    AircraftController& a = aircraft(Vec3(0, 60, 0));
    step();
    fly(a, -1, 0, 1, 10.0f); // full dive at full throttle
    EXPECT_GE(lowest, a.groundHeight + a.minAltitude - 0.5f);
    EXPECT_NEAR(a.pitch(), 0.0f, 1.0f) << "held level at the lowest height";
    // Levelling out must not cost the speed, as hitting the ground would.
    EXPECT_GT(a.speed(), 40.0f);
    fly(a, 1, 0, 1, 20.0f); // full climb
    EXPECT_LE(highest, a.ceiling + 0.5f);
    // The lower bound matters as much as the upper one: an aircraft that never climbed would also
    // stay under the ceiling.
    EXPECT_GT(highest, a.ceiling - 5.0f);
    EXPECT_LE(a.pitch(), 1.0f);
}

TEST_F(Flight, BankedItTurnsTowardTheLowWingAndLevelsWhenLetGo) {
    AircraftController& a = aircraft();
    step();
    const float h0 = a.heading();
    fly(a, 0, 1, 0, 0.5f);
    EXPECT_GT(a.bank(), 40.0f);
    fly(a, 0, 0, 0, 3.0f);
    // Adding 360 before the remainder handles a heading that wraps: from 350 to 30 gives 40. A
    // left turn of 20 would come out as 340 and fail the check against 180.
    const float turned = std::fmod(a.heading() - h0 + 360.0f, 360.0f);
    EXPECT_GT(turned, 20.0f) << "a right bank turns right";
    EXPECT_LT(turned, 180.0f);
    EXPECT_NEAR(a.bank(), 0.0f, 0.01f) << "the wings come back level";
    EXPECT_GT(a.object().position().x, 5.0f);
}

// The goal lies 400 behind the nose and 40 higher, so the aircraft has to turn around and climb.
// flyToward() is called before each step, for 1500 steps or 30 s. The closest approach is what
// counts, since the aircraft cannot stop at the point and flies on past it.
TEST_F(Flight, FlyTowardReachesAPointBehindIt) {
    AircraftController& a = aircraft(Vec3(0, 120, 0));
    step();
    const Vec3 goal(0, 160, -400);
    float closest = 1e9f;
    for (int i = 0; i < 1500; ++i) {
        a.flyToward(goal, 50);
        step();
        closest = std::min(closest, glm::length(a.object().position() - goal));
    }
    EXPECT_LT(closest, 40.0f);
}

// The hill's near face is at z = 55, since it is 10 thick around 60. The aircraft can touch it for
// many steps, yet the Target on the aircraft itself must have taken crashDamage exactly once.
TEST_F(Flight, FlyingIntoAHillCostsCrashDamageOnce) {
    SceneObject& hill = box("Hill", Vec3(0, 100, 60), Vec3(200, 200, 10));
    (void)hill;
    AircraftController& a = aircraft(Vec3(0, 100, 0));
    Target& self = a.object().addComponent<Target>();
    step();
    fly(a, 0, 0, 1, 3.0f);
    EXPECT_EQ(self.taken, a.crashDamage);
    EXPECT_LT(a.object().position().z, 60.0f) << "the hill stops it";
}

// Hands off, the aircraft flies level into scenery: it must not come to rest against it
// (a fighter once stayed pinned on a gate's post at full speed for over 20 s). Whatever it
// touches pushes it off, so within a few seconds it has flown well clear of it.
struct ObstacleCase {
    const char* name;
    Vec3 at, size;
    float heading; ///< the aircraft's heading toward it, degrees
};

class Obstacle : public Flight, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(Obstacle, ItIsPushedOffAndNeverRestsOnIt) {
    const ObstacleCase& c = GetParam();
    box("Obstacle", c.at, c.size);
    AircraftController& a = aircraft(Vec3(0, 100, 0));
    a.object().addComponent<Target>();
    // Heading 0 is +z and grows toward +x, so 20 degrees gives roughly (0.34, 0, 0.94).
    a.face(Vec3(std::sin(math::radians(c.heading)), 0, std::cos(math::radians(c.heading))));
    step();
    a.setFlightInput(0, 0, 0, 0);
    int stalled = 0;
    Vec3 last = a.object().position();
    for (int i = 0; i < 300; ++i) {
        step();
        const Vec3 now = a.object().position();
        // A step counts as stalled when it covers less than a quarter of the distance the speed
        // promises: at 50 a full step is 1.0, so anything under 0.25. Comparing with the reported
        // speed catches an aircraft that claims to fly while pinned. Fewer than 25 of the 300
        // steps may be like that, half a second out of 6.
        if (glm::length(now - last) < 0.25f * a.speed() * 0.02f) ++stalled;
        last = now;
    }
    EXPECT_LT(stalled, 25) << "steps in which the aircraft hardly moved (pinned on the obstacle)";
    const Vec3 p = a.object().position();
    // Height is left out, so climbing above the obstacle does not count as clear. The starts are
    // 40 to 50 from the obstacle's centre, so passing 60 takes real movement away from it.
    EXPECT_GT(glm::length(Vec2(p.x - c.at.x, p.z - c.at.z)), 60.0f) << "it is still at the obstacle";
}

// The off-centre post spans x from 1 to 4 and meets one side of the aircraft, whose collider
// reaches 3.5 each way. The glancing wall has its face at x = 28; at 20 degrees the aircraft's
// path meets it near z = 77, along its long side.
INSTANTIATE_TEST_SUITE_P(Flight, Obstacle,
                         ::testing::Values(ObstacleCase{"post_head_on", Vec3(0, 100, 40), Vec3(3, 26, 3), 0},
                                           ObstacleCase{"post_off_centre", Vec3(2.5f, 100, 40), Vec3(3, 26, 3), 0},
                                           ObstacleCase{"wall_head_on", Vec3(0, 100, 40), Vec3(200, 200, 4), 0},
                                           ObstacleCase{"wall_glancing", Vec3(30, 100, 40), Vec3(4, 200, 200), 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Flight, TheFireInputsFireTheGunsAndTheRockets) {
    AircraftController& a = aircraft();
    // The fire inputs are read from Input, so this test needs the player control that aircraft()
    // switches off.
    a.controlEnabled = true;
    auto launcher = [&](const char* name, LaunchKind kind) {
        SceneObject& g = world->createObject(name, &a.object());
        g.setLocalPosition(Vec3(0, 0, 4));
        auto& l = g.addComponent<MissileLauncher>();
        l.kind = kind;
        // A magazine of 0 does not stop a launcher from firing: both launchers here are expected
        // to fire with it.
        l.magazine = 0;
        l.ejectShells = false;
        return Ref<MissileLauncher>(l);
    };
    a.guns = {launcher("Gun", LaunchKind::Bullet)};
    a.rockets = {launcher("Pod", LaunchKind::Rocket)};
    step(2);
    Input::setKeyOverride("Space", true);
    int streaks = 0; // a streak shows for a few hundredths of a second
    for (int i = 0; i < 5; ++i) {
        step();
        // The highest count over the steps is kept because a streak may already be gone by the
        // last one.
        streaks = std::max(streaks, a.guns[0]->tracers().inUse());
    }
    EXPECT_GT(streaks, 0);
    EXPECT_EQ(a.rockets[0]->rockets().inUse(), 0);
    // The guns are let go before the rockets are fired, so each input is tested by itself.
    Input::setKeyOverride("Space", false);
    Input::setAxisOverride("Fire2", 1); // the ROCKET pad
    step(5);
    EXPECT_GT(a.rockets[0]->rockets().inUse(), 0);
}

class FlightCamera : public Flight {
protected:
    // The rig's own camera is the chase view and has to be on the same object as FlightViewCamera.
    // It follows the plane made in SetUp().
    FlightViewCamera& rig() {
        SceneObject& c = world->createObject("FlightCamera");
        c.setTag("MainCamera");
        c.addComponent<Camera>();
        auto& v = c.addComponent<FlightViewCamera>();
        v.target = Ref<SceneObject>(plane->object());
        return v;
    }
    // A child of the plane, so it moves with the plane and is hidden when the plane is
    // deactivated.
    SceneObject& cockpit(const char* name) {
        SceneObject& o = world->createObject(name, &plane->object());
        o.addComponent<Camera>();
        return o;
    }
    void SetUp() override {
        // The base set-up runs first because aircraft() creates its object in the fixture's world
        // and uses the registered kit components.
        Flight::SetUp();
        plane = &aircraft();
    }
    AircraftController* plane = nullptr;
};

// View -1 is the chase camera and 0 and up index the added cameras. Each pass notes the view
// before switching, so four passes over two views read -1, 0, 1 and then -1 again as the cycle
// wraps.
TEST_F(FlightCamera, SwitchCyclesChaseThenEveryViewAndOneCameraDraws) {
    FlightViewCamera& view = rig();
    SceneObject& a = cockpit("Cockpit");
    SceneObject& b = cockpit("Nose");
    view.AddCamera(&a);
    view.AddCamera(&b);
    view.AddCamera(&a); // a second registration is ignored
    step();
    ASSERT_EQ(view.cameras.size(), 2u);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(view.current());
        int enabled = 0;
        // Each enabled camera adds 1, so the sum catches both two cameras drawing at once and none
        // at all.
        for (Camera* c : world->findAll<Camera>()) enabled += c->enabled();
        EXPECT_EQ(enabled, 1) << "step " << i;
        EXPECT_TRUE(view.activeCamera()->enabled());
        view.SwitchCamera();
    }
    EXPECT_EQ(seen, (std::vector<int>{-1, 0, 1, -1}));
}

TEST_F(FlightCamera, TheKeyCyclesAndAHiddenViewFallsBackToTheChase) {
    FlightViewCamera& view = rig();
    SceneObject& a = cockpit("Cockpit");
    view.AddCamera(&a);
    step();
    Input::setKeyOverride("C", true);
    step();
    // Without this the press would still be new in the next step and switch a second time; with a
    // single view that would lead straight back to the chase.
    Input::endFrame(); // what the input system does at the end of every frame
    Input::setKeyOverride("C", false);
    step();
    Input::endFrame();
    EXPECT_EQ(view.current(), 0);
    // The cockpit is hidden along with its parent. Staying on it would leave nothing drawing, so
    // the view must go back to -1 and the rig's own camera must be enabled again.
    plane->object().setActive(false); // shot down
    step();
    EXPECT_EQ(view.current(), -1);
    EXPECT_TRUE(view.object().component<Camera>()->enabled());
}

TEST_F(FlightCamera, TheChaseViewSitsBehindAndAboveLookingAhead) {
    FlightViewCamera& view = rig();
    // 60 steps, or 1.2 s, give the camera time to settle behind the moving plane.
    step(60);
    const Vec3 p = plane->object().position(), c = view.object().position();
    const Vec3 f = plane->object().forward();
    // The offset from plane to camera is projected on the plane's nose: a negative result is
    // behind it, here by at least 60 percent of the set distance. The 0.95 below allows about 18
    // degrees between the two forward directions, leaving room for looking down a little.
    EXPECT_LT(glm::dot(c - p, f), -view.distance * 0.6f);
    EXPECT_GT(c.y, p.y + 1.0f);
    EXPECT_GT(glm::dot(view.object().forward(), f), 0.95f);
}

// The camera stands at z = 0 looking along +z, with the plane 5 behind it. The targets carry the
// "Enemy" tag unless a test passes another.
class Indicator : public Flight {
protected:
    TargetIndicator& indicator() {
        auto& i = plane->object().addComponent<TargetIndicator>();
        return i;
    }
    Camera& view() {
        SceneObject& c = world->createObject("View");
        c.setPosition(Vec3(0, 100, 0));
        auto& cam = c.addComponent<Camera>();
        return cam;
    }
    Target& target(const char* name, Vec3 at, const char* tag = "Enemy") {
        SceneObject& o = world->createObject(name);
        o.setTag(tag);
        o.setPosition(at);
        return o.addComponent<Target>();
    }
    void SetUp() override {
        Flight::SetUp();
        plane = &aircraft(Vec3(0, 100, -5));
    }
    AircraftController* plane = nullptr;
};

TEST_F(Indicator, MarksTaggedTargetsOnScreenAndPointsArrowsAtTheOthers) {
    TargetIndicator& ind = indicator();
    Camera& cam = view();
    target("Ahead", Vec3(0, 98, 200));
    target("Behind", Vec3(0, 98, -300));
    target("FarRight", Vec3(700, 98, 50));
    target("TooFar", Vec3(0, 98, 2000));
    target("Friend", Vec3(5, 98, 150), "Player");
    step();
    const Vec2 screen(1280, 720);
    const auto& m = ind.computeMarkers(cam, screen);
    // Five targets give three markers: TooFar is out of range at 2000 and Friend has the wrong
    // tag. Behind and FarRight are kept although the camera cannot see them.
    ASSERT_EQ(m.size(), 3u);
    for (const auto& k : m) {
        const std::string name = k.target->name();
        if (name == "Ahead") {
            EXPECT_TRUE(k.onScreen);
            EXPECT_NEAR(k.screen.x, 640, 2);
            // The target is about 200 from the camera but 205 from the plane, so a distance
            // measured from the plane would fail here.
            EXPECT_NEAR(k.distance, 200, 1);
        } else {
            EXPECT_FALSE(k.onScreen) << name;
            // The arrow stays inside the screen, at its margin, pointing the right way.
            EXPECT_GE(k.screen.x, ind.edgeMargin - 1) << name;
            EXPECT_LE(k.screen.x, screen.x - ind.edgeMargin + 1) << name;
            EXPECT_GE(k.screen.y, ind.edgeMargin - 1) << name;
            EXPECT_LE(k.screen.y, screen.y - ind.edgeMargin + 1) << name;
            if (name == "FarRight") EXPECT_GT(k.direction.x, 0.9f);
        }
    }
}

// Projecting a point behind the camera flips its sides, so an uncorrected arrow would point down
// for BehindHigh and right for BehindLeft. The expected arrows lead the way the player has to
// turn: up for the target 300 above, left for the one at x = -300.
TEST_F(Indicator, ArrowsForTargetsBehindPointTheWayToTurn) {
    TargetIndicator& ind = indicator();
    Camera& cam = view();
    target("BehindHigh", Vec3(0, 400, -200));
    target("BehindLeft", Vec3(-300, 100, -100));
    step();
    const Vec2 screen(1280, 720);
    for (const auto& m : ind.computeMarkers(cam, screen)) {
        ASSERT_FALSE(m.onScreen);
        if (m.target->name() == "BehindHigh") {
            EXPECT_NEAR(m.screen.y, ind.edgeMargin, 1.0f) << "on the top edge";
            EXPECT_LT(m.direction.y, -0.9f) << "pointing up (screen y runs down)";
        } else {
            EXPECT_NEAR(m.screen.x, ind.edgeMargin, 1.0f) << "on the left edge";
            EXPECT_LT(m.direction.x, -0.9f);
        }
    }
}

// No launcher is aiming here, so the marker must read as unlocked. After the target is
// deactivated, a fresh computeMarkers() must drop it instead of keeping the earlier marker.
TEST_F(Indicator, ShowsTheLauncherLockAndSkipsHiddenTargets) {
    TargetIndicator& ind = indicator();
    Camera& cam = view();
    Target& t = target("Ahead", Vec3(0, 98, 200));
    step();
    ASSERT_EQ(ind.computeMarkers(cam, Vec2(800, 600)).size(), 1u);
    EXPECT_FALSE(ind.markers()[0].locked);
    t.object().setActive(false);
    step();
    EXPECT_TRUE(ind.computeMarkers(cam, Vec2(800, 600)).empty());
}

TEST_F(Flight, HudWritesTheNumbersAndSwitchesToTheGameOverDisplay) {
    AircraftController& a = aircraft(Vec3(0, 80, 0));
    SceneObject& h = world->createObject("Hud");
    auto& hud = h.addComponent<FlightHud>();
    // Each text is a child of the HUD object and is handed over as a Ref, the way the HUD's fields
    // hold them.
    auto text = [&](const char* name) {
        SceneObject& t = world->createObject(name, &h);
        return Ref<UiText>(t.addComponent<UiText>());
    };
    hud.aircraft = Ref<AircraftController>(a);
    hud.speedText = text("Speed");
    hud.heightText = text("Height");
    hud.scoreText = text("Score");
    hud.finalScoreText = text("Final");
    SceneObject& flying = world->createObject("Flying", &h);
    SceneObject& over = world->createObject("GameOver", &h);
    hud.flyingPanel = Ref<SceneObject>(flying);
    hud.gameOverPanel = Ref<SceneObject>(over);
    step(2);
    EXPECT_TRUE(flying.activeSelf());
    EXPECT_FALSE(over.activeSelf());
    // The factor 3.6 turns metres per second into km/h, rounded to the nearest whole number: a
    // speed of 50 reads "180 km/h".
    EXPECT_EQ(hud.speedText->text, std::to_string(int(std::lround(a.speed() * 3.6f))) + " km/h");
    EXPECT_EQ(hud.heightText->text, std::to_string(int(std::lround(a.altitude()))) + " m");
    // The score and the mode are set before the step, and the texts and panels are read after it.
    // Mode 1 swaps the flying panel for the game-over one, and the same score must appear in both
    // texts.
    hud.setScore(350, 3);
    hud.SetMode(1);
    step();
    EXPECT_FALSE(flying.activeSelf());
    EXPECT_TRUE(over.activeSelf());
    EXPECT_EQ(hud.scoreText->text, "SCORE 350");
    EXPECT_EQ(hud.finalScoreText->text, "SCORE 350");
}

} // namespace
