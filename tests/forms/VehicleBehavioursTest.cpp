// The switch zones (motion carried over, the effect, the cycle, a child collider), the
// tank's treads, fans, wings, the traffic car's horn and stop, the body blink, and the
// weapon the driving controls' fire button reaches, handed over at a switch.
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/kits/Register.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/kits/vehicle/MobileDriveControls.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Material.h"
#include "combat/Register.h"
#include "combat/WeaponController.h"
#include "forms/Register.h"
#include "forms/vehicles/BlinkerEffect.h"
#include "forms/vehicles/FanRotate.h"
#include "forms/vehicles/PlayersHandler.h"
#include "forms/vehicles/TankController.h"
#include "forms/vehicles/avoidtrafic.h"
#include "forms/vehicles/playertriggerhandler.h"
#include "forms/vehicles/playhorn.h"
#include "forms/vehicles/wings.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {
// Builds cars and a switch handler in the physics world of the base fixture. handler() stores the
// effect and the driving controls in the two pointers at the end of the class, so both stay null
// until a test has called it.
class Vehicles : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerKitsComponents();
        registerFormsComponents();
        registerCombatComponents();
    }
    SceneObject& car(const std::string& name, bool active = true) {
        SceneObject& o = world->createObject(name);
        // A car that starts parked is switched off before it gets its components, so they are
        // added to an object that is already inactive.
        o.setActive(active);
        o.setTag("Player");
        auto& rb = o.addComponent<RigidBody>();
        // These tests put no ground under the cars. With gravity on they would fall, and the
        // positions and velocities would drift from the expected numbers.
        rb.useGravity = false;
        rb.mass = 1200;
        o.addComponent<BoxCollider>().size = Vec3(2, 1, 4);
        auto& vc = o.addComponent<VehicleController>();
        vc.wheelPositions = {Vec3(-1, 0, 1), Vec3(1, 0, 1)};
        return o;
    }
    // The order of the list is the order in which vehicles are handed out, so each test chooses it
    // with care. The cars must exist before the call, because the handler stores references to
    // them.
    PlayersHandler& handler(std::vector<SceneObject*> players) {
        SceneObject& o = world->createObject("Handler");
        effect = &world->createObject("Effect");
        auto& h = o.addComponent<PlayersHandler>();
        for (auto* p : players) h.Players.push_back(Ref<SceneObject>(p));
        h.Effect = Ref<SceneObject>(effect);
        controls = &world->createObject("Controls").addComponent<MobileDriveControls>();
        h.Mobilebutton = Ref<MobileDriveControls>(controls);
        return h;
    }
    SceneObject* effect = nullptr;
    MobileDriveControls* controls = nullptr;
};
} // namespace

// The list is B, A and the index starts at 0, so the first switch hands out B and moves the index
// to 1. The second hands out A and wraps it back to 0.
TEST_F(Vehicles, ASwitchCarriesTheMotionAndTheFlagsAndPlacesTheEffectAlongWorldZ) {
    SceneObject& a = car("A");
    SceneObject& b = car("B", false);
    PlayersHandler& h = handler({&b, &a});
    a.setPosition(Vec3(5, 1, 7));
    a.setRotation(math::angleAxis(90, Vec3(0, 1, 0))); // heading +x
    step();
    a.component<RigidBody>()->setVelocity(Vec3(14, 0, 1));
    a.component<RigidBody>()->setAngularVelocity(Vec3(0, 0.5f, 0));
    a.component<VehicleController>()->engineRunning = true;
    a.component<VehicleController>()->controlEnabled = true;

    h.switchplayer(&a);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    EXPECT_NEAR(glm::distance(b.position(), Vec3(5, 1, 7)), 0, 1e-4);
    // The effect lands 12 units further along world z, 7 + 12 = 19. Placed along the car's +x
    // heading it would be at (17, 1, 7) instead.
    EXPECT_NEAR(glm::distance(effect->position(), Vec3(5, 1, 19)), 0, 1e-4); // not along the heading
    auto& rb = *b.component<RigidBody>();
    EXPECT_NEAR(glm::distance(rb.velocity(), Vec3(14, 0, 1)), 0, 1e-3);
    EXPECT_NEAR(rb.angularVelocity().y, 0.5f, 1e-4);
    // The speed is the part of the velocity along the heading: (14, 0, 1) on +x gives 14, while
    // its full length would be about 14.04 and fail the tolerance. It therefore also shows that B
    // took over A's rotation.
    EXPECT_NEAR(b.component<VehicleController>()->speed(), 14.0f, 1e-3);
    EXPECT_TRUE(b.component<VehicleController>()->controlEnabled);
    EXPECT_TRUE(b.component<VehicleController>()->engineRunning);
    // The parked car loses both flags, so two vehicles never answer the controls after this
    // switch.
    EXPECT_FALSE(a.component<VehicleController>()->controlEnabled);
    EXPECT_FALSE(a.component<VehicleController>()->engineRunning);
    EXPECT_EQ(PlayersHandler::currentplayerindex, 1);
    step();
    // One 0.02 s step at 14 m/s adds 0.28 to x, from 5 to about 5.28, so a car that stood still
    // after the switch would fail here.
    EXPECT_GT(b.position().x, 5.2f); // it drives on

    h.switchplayer(&b); // hands out A, then wraps
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(PlayersHandler::currentplayerindex, 0);
    EXPECT_TRUE(a.component<VehicleController>()->controlEnabled); // from B, which had it from A
    EXPECT_FALSE(b.component<VehicleController>()->controlEnabled);
}

// With no current player there is no pose or motion to pass on, so the switch must neither wake
// the next vehicle nor advance the index.
TEST_F(Vehicles, AnEmptyCurrentPlayerChangesNothing) {
    SceneObject& b = car("B", false);
    PlayersHandler& h = handler({&b});
    h.switchplayer(nullptr);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(PlayersHandler::currentplayerindex, 0);
}

TEST_F(Vehicles, AZoneShowsItsPreviewAndSwitchesTheWholeVehicleOfAChildCollider) {
    SceneObject& group = world->createObject("Forms");
    SceneObject& a = car("A");
    a.setParent(&group);
    // Takes away the tag that car() set. What enters the zone as the player is then the bumper,
    // and the zone has to find the vehicle above it without climbing on to the group.
    a.setTag("Untagged");
    SceneObject& bumper = world->createObject("Bumper", &a);
    bumper.setTag("Player");
    // The car's body ends at z = 2 and the bumper fills z = 2 to 3, so the bumper touches the zone
    // first.
    bumper.setLocalPosition(Vec3(0, 0, 2.5f));
    bumper.addComponent<BoxCollider>().size = Vec3(1, 1, 1);
    SceneObject& b = car("B", false);
    handler({&b});
    // The index is static and shared by all handlers, so it is set here instead of relying on what
    // ran before. Index 0 selects both vehicle B and the first preview.
    PlayersHandler::currentplayerindex = 0;

    SceneObject& zone = world->createObject("Zone");
    // The zone stays inactive until its preview list is filled, because its activation is what
    // shows one preview and hides the other. The two checks after it is switched on run without a
    // physics step in between.
    zone.setActive(false);
    zone.setPosition(Vec3(0, 0, 10));
    zone.addComponent<BoxCollider>().isTrigger = true;
    auto& trigger = zone.addComponent<playertriggerhandler>();
    SceneObject& p0 = world->createObject("Preview0");
    SceneObject& p1 = world->createObject("Preview1");
    trigger.TransformPlayer = {Ref<SceneObject>(&p0), Ref<SceneObject>(&p1)};
    zone.setActive(true);
    EXPECT_TRUE(p0.activeSelf());
    EXPECT_FALSE(p1.activeSelf());

    step();
    a.component<RigidBody>()->setVelocity(Vec3(0, 0, 10));
    // One second at 10 m/s carries the bumper's centre from z = 2.5 to about 12.5, past the middle
    // of the zone at z = 10.
    simulate(1.0f);
    EXPECT_FALSE(zone.activeSelf()); // used once
    EXPECT_FALSE(a.activeSelf());    // the vehicle, not its bumper nor the group
    EXPECT_TRUE(group.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    // The motion is carried over on a switch started by a zone as well, so B goes on at close to
    // 10 m/s.
    EXPECT_GT(b.component<RigidBody>()->velocity().z, 9.0f);
}

// Two cases in which a switch must not take anything away from the player: a form without a
// vehicle controller in the zone, and a handler whose next vehicle is the current one.
TEST_F(Vehicles, AZoneLetsAWalkingFormPassAndKeepsTheVehicleItOffersDrivable) {
    SceneObject& a = car("A");
    PlayersHandler& h = handler({&a});
    SceneObject& walker = box("Robot", Vec3(0, 0, 10));
    // The walker has the Player tag but no VehicleController, so a zone that looked at the tag
    // alone would be used up here.
    walker.setTag("Player");
    // A kinematic body is not moved by gravity or contacts, so the walker stays in the zone for
    // the whole simulated time.
    body(walker).isKinematic = true;
    SceneObject& zone = world->createObject("Zone");
    zone.setPosition(Vec3(0, 0, 10));
    zone.addComponent<BoxCollider>().isTrigger = true;
    SceneObject& preview = world->createObject("Preview");
    zone.addComponent<playertriggerhandler>().TransformPlayer = {Ref<SceneObject>(&preview)};
    simulate(0.2f);
    EXPECT_TRUE(zone.activeSelf()) << "a walking form passes through; the zone waits for a vehicle";
    EXPECT_TRUE(walker.activeSelf());

    // Offered the vehicle it already drives, the switch leaves it driving.
    h.switchplayer(&a);
    EXPECT_TRUE(a.activeSelf());
    // A normal switch clears both flags on the outgoing car. Here the outgoing and the incoming
    // car are the same object, so that clearing must not have the last word.
    EXPECT_TRUE(a.component<VehicleController>()->controlEnabled);
    EXPECT_TRUE(a.component<VehicleController>()->engineRunning);
    // With a single vehicle in the list the next index wraps straight back to 0.
    EXPECT_EQ(PlayersHandler::currentplayerindex, 0);
}

// Driving forward lowers the offset and reversing raises it. The test follows both the
// controller's own value and the one written to the materials, which differ for a frame at the
// wrap.
TEST_F(Vehicles, TreadsScrollForwardAndWrapOnlyBelowMinusOne) {
    SceneObject& tank = world->createObject("Tank");
    // Keeps the controller from becoming active before both tread renderers are assigned.
    tank.setActive(false);
    auto& rb = tank.addComponent<RigidBody>();
    rb.useGravity = false;
    tank.addComponent<BoxCollider>();
    auto& left = world->createObject("TreadL", &tank).addComponent<MeshRenderer>();
    auto& right = world->createObject("TreadR", &tank).addComponent<MeshRenderer>();
    auto& tc = tank.addComponent<TankController>();
    tc.tankTreadMesh = Ref<MeshRenderer>(&left);
    tc.tankTreadMesh2 = Ref<MeshRenderer>(&right);
    tank.setActive(true);
    step(5);
    EXPECT_EQ(tc.offset(), 0.0f); // standing still
    rb.setVelocity(Vec3(0, 0, 2)); // 2 m/s x 10 x 0.02 s = 0.4 a frame
    step(2);
    EXPECT_NEAR(tc.offset(), -0.8f, 1e-3);
    EXPECT_NEAR(left.materialInstance().textureOffset("_MainTex").y, -0.8f, 1e-3);
    step(1); // -1.2 is written, then wraps
    // The material still shows the value written before the wrap, -0.8 - 0.4 = -1.2, while the
    // controller's own offset is already 0 for the next frame.
    EXPECT_NEAR(right.materialInstance().textureOffset("_MainTex").y, -1.2f, 1e-3);
    EXPECT_EQ(tc.offset(), 0.0f);
    rb.setVelocity(Vec3(0, 0, -2));
    step(4);
    // Four frames at +0.4 from 0 give 1.6. An offset that wrapped at +1 as well would have ended
    // lower.
    EXPECT_NEAR(tc.offset(), 1.6f, 1e-3); // backwards: no wrap
}

TEST_F(Vehicles, AFanTurnsPerPhysicsStepAboutItsOwnAxis) {
    SceneObject& fan = world->createObject("Fan");
    fan.setRotation(math::angleAxis(90, Vec3(0, 1, 0))); // its forward is world +x
    auto& f = fan.addComponent<FanRotate>();
    f.speed = 2;
    f.RotateAxis = FanRotate::Z;
    // Reads the turn about the fan's own forward axis from how far its right and up vectors tip
    // out of the level. The absolute value makes the check independent of the direction of the
    // spin.
    auto roll = [&] { return std::abs(math::degrees(std::atan2(-fan.right().y, fan.up().y))); };
    // The starting angle is taken after one frame, so that whatever the first frame does is not
    // counted.
    step(1, 0.04f);
    const float roll0 = roll();
    const uint64_t before = physics->steps();
    step(6, 0.04f); // two steps a frame
    // Six frames of 0.04 s hold twelve physics steps of 0.02 s.
    EXPECT_EQ(physics->steps() - before, 12u);
    EXPECT_NEAR(glm::dot(fan.forward(), Vec3(1, 0, 0)), 1.0f, 1e-4); // the axis holds
    // The speed is in degrees per physics step: 12 x 2 = 24. Turning once per frame would give
    // only 12.
    EXPECT_NEAR(roll() - roll0, 24.0f, 0.05f);
}

// The holder's own activation switches the listed animation controllers. No step runs between a
// change and its check, so the effect has to be immediate.
TEST_F(Vehicles, WingsAnimateOnlyWhileTheirHolderIsActive) {
    SceneObject& holder = world->createObject("Holder");
    SceneObject& w1 = world->createObject("W1", &holder);
    SceneObject& w2 = world->createObject("W2", &holder);
    auto& a1 = w1.addComponent<AnimationController>();
    auto& a2 = w2.addComponent<AnimationController>();
    holder.addComponent<wings>().wing = {Ref<SceneObject>(&w1), Ref<SceneObject>(&w2)};
    holder.setActive(false);
    EXPECT_FALSE(a1.enabled());
    EXPECT_FALSE(a2.enabled());
    holder.setActive(true);
    EXPECT_TRUE(a1.enabled());
    EXPECT_TRUE(a2.enabled());
}

// The zone callbacks are called directly instead of driving a player through the zone, which gives
// the test exact control over the order of entering, staying and leaving.
TEST_F(Vehicles, ATrafficCarHonksAndWaitsWhileThePlayerStaysAhead) {
    SceneObject& trafficCar = world->createObject("Traffic");
    auto& path = trafficCar.addComponent<PathFollower>();
    SceneObject& hornObj = world->createObject("Horn", &trafficCar);
    auto& horn = hornObj.addComponent<playhorn>();
    horn.horn1 = Ref<AudioPlayer>(&hornObj.addComponent<AudioPlayer>());
    SceneObject& zone = world->createObject("StopZone", &trafficCar);
    auto& stop = zone.addComponent<avoidtrafic>();
    stop.horn = Ref<SceneObject>(&hornObj);
    stop.car = Ref<SceneObject>(&trafficCar);
    step();
    EXPECT_TRUE(stop.walk);

    SceneObject& player = box("Player", Vec3(0));
    player.setTag("Player");
    SceneObject& other = box("Other", Vec3(0));
    Collider& pc = *player.component<Collider>();
    Collider& oc = *other.component<Collider>();
    stop.onZoneEntered(oc);
    EXPECT_EQ(horn.honks(), 0); // other tags are ignored
    stop.onZoneEntered(pc);
    EXPECT_EQ(horn.honks(), 1);
    EXPECT_TRUE(path.paused());
    // walk drops at once when the player enters and comes back at once on leaving, while the path
    // itself stays paused for the delay checked at the end.
    EXPECT_FALSE(stop.walk);
    stop.onZoneStay(pc);
    stop.onZoneStay(pc);
    EXPECT_EQ(horn.honks(), 1); // a stay honks only after a leave
    stop.onZoneLeft(pc);
    EXPECT_TRUE(stop.walk);
    stop.onZoneStay(pc);
    // The leave armed the horn again, so the next stay honks without a new entry.
    EXPECT_EQ(horn.honks(), 2);
    stop.onZoneLeft(pc);
    // 0.9 s is just short of the delay and the following 0.2 s takes the total to 1.1 s, so the
    // pair brackets the 1 s.
    simulate(0.9f);
    EXPECT_TRUE(path.paused());
    simulate(0.2f);
    EXPECT_FALSE(path.paused()); // 1 s after the last leave
}

TEST_F(Vehicles, TheBodyBlinksTwentyOneTimesOnceAndEndsShown) {
    SceneObject& holder = world->createObject("Holder");
    // The body is not a child of the holder, so hiding it does not switch off the component that
    // does the blinking.
    SceneObject& body = world->createObject("Body");
    auto& blink = holder.addComponent<BlinkerEffect>();
    blink.Bodymesheslist = {Ref<SceneObject>(&body)};
    blink.set_StatusBlinker();
    // The first blink happens inside the call, before a frame has run.
    EXPECT_FALSE(body.activeSelf());
    simulate(1.0f);
    EXPECT_GT(blink.blinks(), 4);
    // Together with the first second this makes 3.5 s, enough for all 21 blinks. The exact count
    // afterwards shows that the blinking stopped by itself.
    simulate(2.5f);
    EXPECT_EQ(blink.blinks(), 21);
    EXPECT_TRUE(body.activeSelf());
    blink.set_StatusBlinker(); // the count is never reset: a second start ends at once
    EXPECT_TRUE(body.activeSelf());
    EXPECT_EQ(blink.blinks(), 21);
}

// A is left out of the handler's list, so the switches run A to B, B to the unarmed car, and then
// by wrapping back to B.
TEST_F(Vehicles, TheFireButtonReachesTheDrivenVehiclesWeaponAcrossASwitch) {
    SceneObject& a = car("A");
    SceneObject& b = car("B", false);
    SceneObject& unarmed = car("Unarmed", false);
    auto& gunA = a.addComponent<WeaponController>();
    auto& gunB = b.addComponent<WeaponController>();
    PlayersHandler& h = handler({&b, &unarmed});
    step();
    EXPECT_FALSE(controls->weaponcontroller) << "looked up 1 s after the first frame";
    simulate(1.1f);
    EXPECT_EQ(controls->weaponcontroller.get(), &gunA) << "the weapon of the vehicle driven";

    // Hold to fire: the press starts it, it keeps firing while held, the release stops it.
    controls->wstart(true);
    simulate(0.5f);
    EXPECT_TRUE(gunA.shootchk);
    controls->Fire(2);
    EXPECT_EQ(gunA.CurrentWeapon, 2) << "Fire selects a weapon";
    EXPECT_TRUE(gunA.shootchk) << "and fires nothing by itself";
    controls->wexit(false);
    EXPECT_FALSE(gunA.shootchk);

    // A to B with the button held: the weapon follows and the fire goes on from B, while
    // the parked A stops.
    controls->wstart(true);
    h.switchplayer(&a);
    // The switch hands the weapon over at once; it does not wait for the timed lookup that found
    // the first one.
    EXPECT_EQ(controls->weaponcontroller.get(), &gunB);
    EXPECT_TRUE(gunB.shootchk);
    // Without this a car parked while the button is held would keep its firing flag, since the
    // later release reaches only the new weapon.
    EXPECT_FALSE(gunA.shootchk);
    controls->wexit(false);
    EXPECT_FALSE(gunB.shootchk);

    h.switchplayer(&b); // B to an unarmed vehicle: the fire button has nothing to fire
    EXPECT_FALSE(controls->weaponcontroller);
    h.switchplayer(&unarmed); // the unarmed one had no weapon: the reference is left as it is
    EXPECT_FALSE(controls->weaponcontroller);
    controls->wstart(true); // but a press finds the armed vehicle now driven
    EXPECT_EQ(controls->weaponcontroller.get(), &gunB);
    EXPECT_TRUE(gunB.shootchk);
}

TEST_F(Vehicles, AFirePressNeverFiresAParkedVehicle) {
    SceneObject& a = car("A");
    SceneObject& b = car("B", false);
    auto& gunA = a.addComponent<WeaponController>();
    auto& gunB = b.addComponent<WeaponController>();
    // The empty list is enough, as this test uses the helper for its controls and makes no switch.
    handler({});
    step();
    simulate(1.1f);
    // The controls must hold A's weapon before A is parked, otherwise the press below would have
    // no outdated reference to replace.
    ASSERT_EQ(controls->weaponcontroller.get(), &gunA);
    // The player turns into another form without a switch zone: A parked, B driven.
    a.setActive(false);
    b.setActive(true);
    controls->wstart(true);
    EXPECT_EQ(controls->weaponcontroller.get(), &gunB);
    EXPECT_TRUE(gunB.shootchk);
    EXPECT_FALSE(gunA.shootchk);
    controls->object().setActive(false); // the controls hidden under the finger let go
    EXPECT_FALSE(gunB.shootchk);
}
