/*
 * Sets both stick axes each frame, zero included, so that the runner stands whenever mayRun
 * refuses, and releases them on deactivation.
 */
#include "minigame/RaceAutopilot.h"

#include <algorithm>

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "minigame/PlayerController1.h"
#include "minigame/enemCtr.h"

using namespace engine;

void RaceAutopilot::describe(ClassBuilder<RaceAutopilot>& c) {
    c.fields(FIELD(lane), FIELD(margin));
}

bool RaceAutopilot::mayRun(bool redPhase, bool greenOver, float greenLeft, float margin) {
    return !redPhase && !greenOver && greenLeft > margin;
}

void RaceAutopilot::onFrame() {
    auto* pc = world().single<PlayerController1>();
    auto* doll = world().single<enemCtr>();
    float h = 0.0f, v = 0.0f;
    if (pc && doll && pc->GmRun && !pc->die && !pc->win &&
        mayRun(doll->animcor, doll->endcount, doll->mytimer, margin)) {
        v = 1.0f;
        // Half the distance to the lane, at most 0.5: 0.6 m off gives 0.3, 3 m gives 0.5. Under
        // 0.1 m the next line makes it 0, so the runner does not weave.
        h = std::clamp((lane - pc->object().position().x) * 0.5f, -0.5f, 0.5f);
        if (h > -0.05f && h < 0.05f) h = 0.0f;
    }
    Input::setAxisOverride("Horizontal", h);
    Input::setAxisOverride("Vertical", v);
}

void RaceAutopilot::onDeactivate() {
    Input::clearAxisOverride("Horizontal");
    Input::clearAxisOverride("Vertical");
}
