#include "combat/air/RampEffectsManager.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

using namespace engine;

void RampEffectsManager::describe(ClassBuilder<RampEffectsManager>& c) {
    c.field(FIELD(power_particles)).field(FIELD(current));
}

void RampEffectsManager::onZoneEntered(Collider& other) {
    if (!other.object().compareTag("ramp")) return;
    // Past the last effect the cycle starts again; a count beyond the list (an editor value)
    // starts it again too, instead of failing at every ramp from then on.
    if (current >= int(power_particles.size()) || current < 0) current = 0;
    for (auto& p : power_particles)
        if (p) p->setActive(false);
    power_particles[size_t(current)]->setActive(true);
    current += 1;
}
