/*
 * Finds the scene's active settings and works out fog on the CPU with the formula of kFogPart in
 * Shaders.h, whose 0.25 is 1 / kHeightFogBlend, so change both together.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

namespace engine {

void RenderSettings::describe(ClassBuilder<RenderSettings>& c) {
    c.fields(FIELD(ambientColor), FIELD(fog), FIELD(fogColor), FIELD(fogStart), FIELD(fogEnd), FIELD(fogHeight),
             FIELD(fogHeightDensity));
}

RenderSettings* RenderSettings::current() {
    World* w = World::current();
    if (!w) return nullptr;
    for (RenderSettings* s : w->findAll<RenderSettings>())
        if (s->enabled()) return s;
    return nullptr;
}

float RenderSettings::fogAmount(float depth, float y) const {
    float amount = 0;
    // An empty or reversed range becomes a hard step at fogEnd, which avoids dividing by zero.
    if (fog) amount = fogEnd <= fogStart ? (depth >= fogEnd ? 1.0f : 0.0f) : (depth - fogStart) / (fogEnd - fogStart);
    // With fogHeight 0, y = -1 gives 0.25.
    const float below = std::clamp((fogHeight - y) / kHeightFogBlend, 0.0f, 1.0f);
    amount += std::max(fogHeightDensity, 0.0f) * std::max(depth, 0.0f) * below;
    return std::clamp(amount, 0.0f, 1.0f);
}

} // namespace engine
