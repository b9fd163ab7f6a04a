#include "minigame/PlayerController1.h"

#include <algorithm>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/kits/joystick/VirtualJoystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "menus/services/ProgressKeys.h"
#include "menus/services/SoundManager.h"
#include "minigame/SceneSingle.h"
#include "minigame/UiManager.h"
#include "minigame/enemCtr.h"

using namespace engine;
using minigame::required;
using minigame::sceneSingle;

bool PlayerController1::canMove = false;

namespace {
const bool registered = [] {
    StaticState::onReset([] { PlayerController1::canMove = false; });
    return true;
}();
} // namespace

void PlayerController1::describe(ClassBuilder<PlayerController1>& c) {
    c.field("thisRigidbody", &PlayerController1::thisRigidbody)
        .field("joystick", &PlayerController1::joystick)
        .field("moveSpeed", &PlayerController1::moveSpeed)
        .field("RotSpeed", &PlayerController1::RotSpeed)
        .field("maxX", &PlayerController1::maxX)
        .field("maxZ", &PlayerController1::maxZ)
        .field("GmRun", &PlayerController1::GmRun)
        .field("die", &PlayerController1::die)
        .field("chwya", &PlayerController1::chwya)
        .field("win", &PlayerController1::win)
        .op("dieplayer", &PlayerController1::dieplayer)
        .op("winplayer", &PlayerController1::winplayer);
}

float PlayerController1::h() const { return joystick->Horizontal(); }
float PlayerController1::v() const { return joystick->Vertical(); }

void PlayerController1::handleStick() {
    const float x = h(), z = v();
    auto& anim = required<AnimationController>(*this, "AnimationController");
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
    Device::setTargetFrameRate(60);
    canMove = true;
}

void PlayerController1::onFrame() {
    if (GmRun && !die && !win) {
        if ((h() != 0.0f || v() != 0.0f) && sceneSingle<enemCtr>(*this, "enemCtr").animcor) {
            die = true;
            startRoutine(dieplayer());
        }
        handleStick();
    }
    if (die && !chwya) handleStick();
    const float t = sceneSingle<UiManager>(*this, "UiManager").t;
    if (t <= 0.0f && !win && !die) {
        die = true;
        startRoutine(dieplayer());
    }
}

void PlayerController1::onPhysicsStep() {
    const bool steerable = (GmRun && !die && !win) || (die && !chwya);
    if (!steerable) return;
    Vec3 p = object().position();
    const Vec3 clamped(std::clamp(p.x, -maxX, maxX), p.y, std::clamp(p.z, -maxZ, maxZ));
    if (clamped != p) object().setPosition(clamped);
    if (!canMove) return;
    if (move) {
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
    Log::write("winnnnn1");
    startRoutine(winplayer());
}

Routine PlayerController1::dieplayer() {
    co_await waitSeconds(0.5f);
    chwya = true;
    minigame::becomeGhost(required<BoxCollider>(*this, "BoxCollider"));
    SoundManager::instance->Play("fire" + std::to_string(Random::range(1, 2)));
    co_await waitSeconds(0.1f);
    SoundManager::instance->Play("hit2");
    UiManager& hud = sceneSingle<UiManager>(*this, "UiManager");
    SceneObject& blood = hud.takeBlood(object());
    blood.setLocalPosition(Vec3(0.0f, 1.3f, 0.0f));
    blood.setActive(true); // the scene keeps its template hidden
    auto& anim = required<AnimationController>(*this, "AnimationController");
    anim.play("die" + std::to_string(Random::range(1, 4)));
    anim.setSpeed(1.0f);
    co_await waitSeconds(5.0f);
    sceneSingle<UiManager>(*this, "UiManager").losepanel->setActive(true);
}

Routine PlayerController1::winplayer() {
    Log::write("winnnnn2");
    object().setEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    UiManager& hud = sceneSingle<UiManager>(*this, "UiManager");
    hud.wineffet->setActive(true);
    auto& anim = required<AnimationController>(*this, "AnimationController");
    anim.play("win");
    anim.setSpeed(1.0f);
    SoundManager::instance->Play("win");
    progress::Cash.add(kPrize);
    co_await waitSeconds(7.0f);
    sceneSingle<UiManager>(*this, "UiManager").winpanel->setActive(true);
}
