/*
 * Spins the object by composing a frame-sized Euler step onto its local rotation.
 */
#include "engine/kits/tween/LoopRotation.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"

namespace engine {

void LoopRotation::describe(ClassBuilder<LoopRotation>& c) {
    c.field(FIELD(degreesPerSecond), {"speed"});
}

void LoopRotation::onFrame() {
    const float dt = GameTime::frameTime();
    if (dt == 0 || !math::finite(degreesPerSecond)) return;
    // Multiplying on the right turns about local axes; normalizing stops rounding errors from
    // building up.
    object().setLocalRotation(glm::normalize(object().localRotation() * math::fromEuler(degreesPerSecond * dt)));
}

} // namespace engine
