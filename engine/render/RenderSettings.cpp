/*
 * Finds the enabled settings of the current world and turns a depth into a share of fog.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

namespace engine {

void RenderSettings::describe(ClassBuilder<RenderSettings>& c) {
    c.fields(FIELD(ambientColor), FIELD(fog), FIELD(fogColor), FIELD(fogStart), FIELD(fogEnd));
}

RenderSettings* RenderSettings::current() {
    World* w = World::current();
    if (!w) return nullptr;
    for (RenderSettings* s : w->findAll<RenderSettings>())
        if (s->enabled()) return s;
    return nullptr;
}

float RenderSettings::fogAmount(float depth) const {
    if (!fog) return 0;
    // An empty or reversed range becomes a hard edge at fogEnd, which avoids dividing by zero.
    // Otherwise, with 30 and 150, depth 90 gives 60 / 120 = 0.5.
    if (fogEnd <= fogStart) return depth >= fogEnd ? 1.0f : 0.0f;
    return std::clamp((depth - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
}

} // namespace engine
