/*
 * Moves a contestant forward in green phases and decides in red ones whether it is shot. onFrame
 * does the running and starts stayordie, which draws the fate, waits, and either ends or carries
 * out the shot. `die` and `win` both stop the running; `onetime` spans the red phase and is
 * cleared by the next green frame.
 */
#include "minigame/aiplayer.h"

#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "menus/services/SoundManager.h"
#include "minigame/PlayerController1.h"
#include "minigame/Ghost.h"
#include "minigame/UiManager.h"
#include "minigame/enemCtr.h"

using namespace engine;

void aiplayer::describe(ClassBuilder<aiplayer>& c) {
    c.fields(FIELD(pc), FIELD(ec), FIELD(speed), FIELD(firsttime), FIELD(a), FIELD(die), FIELD(onetime),
             FIELD(win), FIELD(femal))
        .op(OP(stayordie));
}

void aiplayer::onFirstFrame() {
    speed = Random::range(2.8f, 3.4f);
    ec = Ref<enemCtr>(world().findFirst<enemCtr>());
    pc = Ref<PlayerController1>(world().findFirst<PlayerController1>());
    requireComponent<AnimationController>().play("idle" + std::to_string(Random::range(1, 5)));
}

void aiplayer::onFrame() {
    if (pc->GmRun && !die && !win) {
        if (ec->animcor) {
            // Drawn again on each red frame; the last draw is the speed of the next green phase,
            // while the first one runs at the 2.8 to 3.4 from onFirstFrame.
            speed = Random::range(3.0f, 4.0f);
            if (!onetime) startRoutine(stayordie());
        } else {
            onetime = false;
            auto& anim = requireComponent<AnimationController>();
            if (firsttime) {
                anim.play("run");
            } else {
                firsttime = true;
                a = Random::range(1.0f, 1.3f);
                // A random start so the crowd does not run in step.
                anim.play("run", 0, Random::range(0.0f, 20.0f));
            }
            // At 3 m/s a 0.02 s frame moves it 0.06 m.
            object().translate(object().forward() * (speed * GameTime::frameTime()), true);
            anim.setSpeed(a);
        }
    }
    if (sceneSingle<UiManager>().t > 0.0f) return;
    if (!win && !die) {
        die = true;
        startRoutine(stayordie());
    }
}

Routine aiplayer::stayordie() {
    onetime = true;
    // The draw can set `die` but not clear it, so a contestant that onFrame has already marked for
    // running out of time is shot whatever comes up.
    if (Random::range(1, 3) == 2) {
        die = true;
        // Leaving the animation running is what betrays it: a survivor freezes at once, this one
        // after 0.5 to 0.8 s.
        requireComponent<AnimationController>().setSpeed(1.0f);
    } else {
        requireComponent<AnimationController>().setSpeed(0.0f);
    }
    co_await waitSeconds(Random::range(0.5f, 0.8f));
    requireComponent<AnimationController>().setSpeed(0.0f);
    co_await waitSeconds(Random::range(0.8f, 1.5f));
    // Both waits are over, 1.3 to 2.3 s after the start; a survivor ends here and can run on at
    // the next green.
    if (!die) co_return;
    // Shot: it no longer blocks the others, and stays where it fell.
    minigame::becomeGhost(requireComponent<Collider>());
    SoundManager::instance->Play("fire" + std::to_string(Random::range(1, 2)));
    co_await waitSeconds(0.1f);
    SoundManager::instance->Play(femal ? "hit1" : "hit2");
    UiManager& hud = sceneSingle<UiManager>();
    SceneObject& blood = hud.takeBlood(object());
    blood.setLocalPosition(Vec3(0.0f, 1.3f, 0.0f));
    blood.setActive(true);
    auto& anim = requireComponent<AnimationController>();
    anim.play("die" + std::to_string(Random::range(1, 4)));
    anim.setSpeed(1.0f);
    world().destroy(object(), kRemoveAfter);
}

void aiplayer::onContact(const Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->compareTag("win")) return;
    win = true;
    object().setEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    requireComponent<AnimationController>().play("idle2");
}
