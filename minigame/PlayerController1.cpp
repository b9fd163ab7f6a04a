/*
 * Steers the race's runner by the stick and ends its race with one of two routines. onFrame turns
 * and animates the runner and leaves `move` behind; the physics step bounds the position and turns
 * `move` and the stick into velocity. `die` or `win` is raised before its routine starts, and
 * every start is guarded by both flags, so one ending runs, once.
 */
#include "minigame/PlayerController1.h"

#include <algorithm>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/kits/joystick/VirtualJoystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "menus/services/FrameCap.h"
#include "menus/services/ProgressKeys.h"
#include "menus/services/SoundManager.h"
#include "minigame/Ghost.h"
#include "minigame/UiManager.h"
#include "minigame/enemCtr.h"

using namespace engine;

GameStatic<bool> PlayerController1::canMove{false};

void PlayerController1::describe(ClassBuilder<PlayerController1>& c) {
    c.fields(FIELD(thisRigidbody), FIELD(joystick), FIELD(moveSpeed), FIELD(RotSpeed), FIELD(maxX),
             FIELD(maxZ), FIELD(GmRun), FIELD(die), FIELD(chwya), FIELD(win))
        .ops(OP(dieplayer), OP(winplayer));
}

float PlayerController1::h() const { return joystick->Horizontal(); }
float PlayerController1::v() const { return joystick->Vertical(); }

void PlayerController1::handleStick() {
    const float x = h(), z = v();
    auto& anim = requireComponent<AnimationController>();
    if (x != 0.0f || z != 0.0f) {
        move = true;
        anim.play("run");
        const float dt = GameTime::frameTime();
        const Vec3 facing(x * dt, 0.0f, z * dt);
        // A frozen clock gives no direction to face; keep the heading.
        if (facing.x != 0.0f || facing.z != 0.0f) object().setRotation(math::lookRotation(facing));
        anim.setSpeed(1.0f);
    } else {
        move = false;
        anim.setSpeed(0.0f);
    }
}

void PlayerController1::onFirstFrame() {
    framecap::apply(); // the player's frame-rate setting holds in the race too
    canMove = true;
}

void PlayerController1::onFrame() {
    if (GmRun && !die && !win) {
        // A centred stick passes this test, so letting go before `animcor` is set is what keeps
        // the runner alive.
        if ((h() != 0.0f || v() != 0.0f) && sceneSingle<enemCtr>().animcor) {
            die = true;
            startRoutine(dieplayer());
        }
        handleStick();
    }
    // A caught runner can still be steered until dieplayer sets `chwya` half a second later.
    if (die && !chwya) handleStick();
    const float t = sceneSingle<UiManager>().t;
    if (t <= 0.0f && !win && !die) {
        die = true;
        startRoutine(dieplayer());
    }
}

void PlayerController1::onPhysicsStep() {
    // The same conditions under which onFrame calls handleStick, so `move` is kept up to date
    // whenever it is used here.
    const bool steerable = (GmRun && !die && !win) || (die && !chwya);
    if (!steerable) return;
    Vec3 p = object().position();
    // With maxX = 10 an x of 10.4 becomes 10; y is left alone. Both limits must be zero or more,
    // since std::clamp needs its low bound not above its high one.
    const Vec3 clamped(std::clamp(p.x, -maxX, maxX), p.y, std::clamp(p.z, -maxZ, maxZ));
    if (clamped != p) object().setPosition(clamped);
    if (!canMove) return;
    if (move) {
        // The speed depends on the step's length: at 0.02 s a full stick gives 250 × 0.02 = 5 m/s,
        // at 0.01 s half of that.
        const float s = moveSpeed * GameTime::fixedStep();
        thisRigidbody->setVelocity(Vec3(h() * s, 0.0f, v() * s));
    } else {
        thisRigidbody->setVelocity(Vec3(0.0f));
    }
}

void PlayerController1::onContact(const Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->compareTag("win")) return;
    // The finish pays once, and never a runner that has already been caught.
    if (win || die) return;
    win = true;
    Log::debug("winnnnn1");
    startRoutine(winplayer());
}

Routine PlayerController1::dieplayer() {
    co_await waitSeconds(0.5f);
    // Set before the collider turns into a trigger: from here the physics step no longer writes a
    // velocity over the zero that becomeGhost gives the body.
    chwya = true;
    minigame::becomeGhost(requireComponent<BoxCollider>());
    SoundManager::instance->Play("fire" + std::to_string(Random::range(1, 2)));
    co_await waitSeconds(0.1f);
    SoundManager::instance->Play("hit2");
    UiManager& hud = sceneSingle<UiManager>();
    // The copy arrives hidden and already a child of the runner, so it is placed in local space
    // first and shown afterwards.
    SceneObject& blood = hud.takeBlood(object());
    blood.setLocalPosition(Vec3(0.0f, 1.3f, 0.0f));
    blood.setActive(true); // the scene keeps its template hidden
    auto& anim = requireComponent<AnimationController>();
    anim.play("die" + std::to_string(Random::range(1, 4)));
    // handleStick leaves the speed at 0 when the stick is centred, which would hold the death
    // animation still.
    anim.setSpeed(1.0f);
    co_await waitSeconds(5.0f);
    sceneSingle<UiManager>().losepanel->setActive(true);
}

Routine PlayerController1::winplayer() {
    Log::debug("winnnnn2");
    object().setEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    UiManager& hud = sceneSingle<UiManager>();
    hud.wineffet->setActive(true);
    auto& anim = requireComponent<AnimationController>();
    anim.play("win");
    anim.setSpeed(1.0f);
    SoundManager::instance->Play("win");
    // Paid before the wait, so leaving during the seven seconds of celebration does not cost the
    // prize.
    progress::Cash.add(kPrize);
    co_await waitSeconds(7.0f);
    sceneSingle<UiManager>().winpanel->setActive(true);
}
