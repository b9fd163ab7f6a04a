#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void RenderSettings::describe(ClassBuilder<RenderSettings>& c) {
    c.field("ambientColor", &RenderSettings::ambientColor)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd);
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
    if (fogEnd <= fogStart) return depth >= fogEnd ? 1.0f : 0.0f;
    return std::clamp((depth - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
}

} // namespace engine
