/*
 * Records where the object has been as timed points, oldest first.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/SceneObject.h"

namespace engine {

void TrailRenderer::describe(ClassBuilder<TrailRenderer>& c) {
    c.fields(FIELD(time), FIELD(startWidth), FIELD(endWidth), FIELD(startColor), FIELD(endColor),
             FIELD(minVertexDistance), FIELD(emitting))
        .op(OP(clear));
}

void TrailRenderer::clear() { points_.clear(); }

// A trail must not streak from where the object was before it was switched off.
void TrailRenderer::onActivate() { points_.clear(); }

// Expiry runs before the emitting check, so an old ribbon still fades.
void TrailRenderer::onLateFrame() {
    const double now = GameTime::time();
    while (!points_.empty() && now - points_.front().born >= double(time)) points_.pop_front();
    if (!emitting) return;
    const Vec3 p = object().position();
    // Distance counts from the last stored point, so slow movement adds up: at 0.1, steps of 0.04
    // add a point on the third.
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

} // namespace engine
