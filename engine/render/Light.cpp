/*
 * Hands the light's tunable fields to the class builder and picks the first enabled light in the
 * current world, or null without one.
 */
#include "engine/render/Light.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

namespace engine {

void Light::describe(ClassBuilder<Light>& c) {
    c.fields(FIELD(color), FIELD(intensity), FIELD(shadows), FIELD(shadowStrength), FIELD(shadowDistance));
}

Light* Light::main() {
    World* w = World::current();
    if (!w) return nullptr;
    for (Light* l : w->findAll<Light>())
        if (l->enabled()) return l;
    return nullptr;
}

} // namespace engine
