#include "minigame/aiplayer.h"

#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/GameTime.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "menus/services/SoundManager.h"
#include "minigame/PlayerController1.h"
#include "minigame/SceneSingle.h"
#include "minigame/UiManager.h"
#include "minigame/enemCtr.h"

using namespace engine;
using minigame::required;
using minigame::sceneSingle;

void aiplayer::describe(ClassBuilder<aiplayer>& c) {
    c.field("pc", &aiplayer::pc)
        .field("ec", &aiplayer::ec)
        .field("speed", &aiplayer::speed)
        .field("firsttime", &aiplayer::firsttime)
        .field("a", &aiplayer::a)
        .field("die", &aiplayer::die)
        .field("onetime", &aiplayer::onetime)
        .field("win", &aiplayer::win)
        .field("femal", &aiplayer::femal)
        .op("stayordie", &aiplayer::stayordie);
}

void aiplayer::onFirstFrame() {
    speed = Random::range(2.8f, 3.4f);
    ec = Ref<enemCtr>(world().findFirst<enemCtr>());
    pc = Ref<PlayerController1>(world().findFirst<PlayerController1>());
    required<AnimationController>(*this, "AnimationController").play("idle" + std::to_string(Random::range(1, 5)));
}

void aiplayer::onFrame() {
    if (pc->GmRun && !die && !win) {
        if (ec->animcor) {
            speed = Random::range(3.0f, 4.0f);
            if (!onetime) startRoutine(stayordie());
        } else {
            onetime = false;
            auto& anim = required<AnimationController>(*this, "AnimationController");
            if (firsttime) {
                anim.play("run");
            } else {
                firsttime = true;
                a = Random::range(1.0f, 1.3f);
                // A random start so the crowd does not run in step.
                anim.play("run", 0, Random::range(0.0f, 20.0f));
            }
            object().translate(object().forward() * (speed * GameTime::frameTime()), true);
            anim.setSpeed(a);
        }
    }
    if (sceneSingle<UiManager>(*this, "UiManager").t > 0.0f) return;
    if (!win && !die) {
        die = true;
        startRoutine(stayordie());
    }
}

Routine aiplayer::stayordie() {
    onetime = true;
    if (Random::range(1, 3) == 2) {
        die = true;
        required<AnimationController>(*this, "AnimationController").setSpeed(1.0f);
    } else {
        required<AnimationController>(*this, "AnimationController").setSpeed(0.0f);
    }
    co_await waitSeconds(Random::range(0.5f, 0.8f));
    required<AnimationController>(*this, "AnimationController").setSpeed(0.0f);
    co_await waitSeconds(Random::range(0.8f, 1.5f));
    if (!die) co_return;
    // Shot: it no longer blocks the others, and stays where it fell.
    minigame::becomeGhost(required<Collider>(*this, "collider"));
    SoundManager::instance->Play("fire" + std::to_string(Random::range(1, 2)));
    co_await waitSeconds(0.1f);
    SoundManager::instance->Play(femal ? "hit1" : "hit2");
    UiManager& hud = sceneSingle<UiManager>(*this, "UiManager");
    SceneObject& blood = hud.takeBlood(object());
    blood.setLocalPosition(Vec3(0.0f, 1.3f, 0.0f));
    blood.setActive(true);
    auto& anim = required<AnimationController>(*this, "AnimationController");
    anim.play("die" + std::to_string(Random::range(1, 4)));
    anim.setSpeed(1.0f);
    world().destroy(object(), kRemoveAfter);
}

void aiplayer::onContact(const Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->compareTag("win")) return;
    win = true;
    object().setEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    required<AnimationController>(*this, "AnimationController").play("idle2");
}
