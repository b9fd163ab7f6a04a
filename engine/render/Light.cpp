#include "engine/render/Light.h"

#include "engine/core/World.h"

namespace engine {

void Light::describe(ClassBuilder<Light>& c) {
    c.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
}

Light* Light::main() {
    World* w = World::current();
    if (!w) return nullptr;
    for (Light* l : w->findAll<Light>())
        if (l->enabled()) return l;
    return nullptr;
}

} // namespace engine
