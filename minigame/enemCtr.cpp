#include "minigame/enemCtr.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/World.h"
#include "menus/services/SoundManager.h"
#include "minigame/PlayerController1.h"
#include "minigame/UiManager.h"

using namespace engine;

void enemCtr::describe(ClassBuilder<enemCtr>& c) {
    c.fields(FIELD(pc), FIELD(mytimer), FIELD(firsttime), FIELD(endcount), FIELD(startturn), FIELD(animcor),
             FIELD(i), FIELD(a))
        .op(OP(singagain));
}

float enemCtr::heading() const { return object().eulerAngles().y; }

void enemCtr::setHeading(float deg) { object().setEulerAngles(Vec3(0.0f, deg, 0.0f)); }

void enemCtr::setLights(bool green, bool red) {
    UiManager& hud = sceneSingle<UiManager>();
    hud.green->setActive(green);
    hud.red->setActive(red);
}

void enemCtr::onFirstFrame() {
    pc = Ref<PlayerController1>(world().findFirst<PlayerController1>());
}

void enemCtr::onFrame() {
    // The doll sings and looks only while the race runs: once the runner has won or been
    // caught it stands as it is, and the lamps keep what they showed.
    if (!pc->GmRun || pc->finished()) return;
    const float dt = GameTime::frameTime();

    // A new green phase: lights, the song, and the next cycle's pitch.
    if (!firsttime) {
        setLights(true, false);
        if (i <= 4) ++i;
        firsttime = true;
        SoundManager::instance->sPlay("enem", a);
        if (a < 2.0f) a = 1.0f + 0.2f * float(i);
    }

    if (mytimer > 0.0f && !endcount) mytimer -= dt;

    // Turn toward the runners; the heading runs down from 360 (0 wraps) to 181.
    if (mytimer <= 0.0f && !startturn) {
        endcount = true;
        const float yaw = heading();
        if (yaw > kFacingRunners || yaw == 0.0f) setHeading(yaw - dt * kTurnRate * float(i));
        if (!animcor) startRoutine(singagain());
    }

    // The search is over: turn back away from them.
    if (startturn && heading() < 350.0f) setHeading(heading() + dt * kTurnRate * float(i));

    if (startturn && heading() >= kFacingAway) {
        firsttime = false;
        endcount = false;
        startturn = false;
        animcor = false;
        mytimer = kGreenLength / a;
        sceneSingle<UiManager>().green->setActive(true);
    }
}

Routine enemCtr::singagain() {
    animcor = true;
    setLights(false, true);
    co_await waitSeconds(1.5f);
    SoundManager::instance->Play("search");
    co_await waitSeconds(3.0f);
    // This comes 4.5 s after the red light; even at the first cycle's 75 degrees per second, the
    // turn from 360 to 181 takes about 2.4 s.
    startturn = true;
}
