#include "engine/render/TrailRenderer.h"

#include "engine/core/GameTime.h"
#include "engine/core/SceneObject.h"

namespace engine {

void TrailRenderer::describe(ClassBuilder<TrailRenderer>& c) {
    c.field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting)
        .op("clear", &TrailRenderer::clear);
}

void TrailRenderer::clear() { points_.clear(); }

// A trail must not streak from where the object was before it was switched off.
void TrailRenderer::onActivate() { points_.clear(); }

void TrailRenderer::onLateFrame() {
    const double now = GameTime::time();
    while (!points_.empty() && now - points_.front().born >= double(time)) points_.pop_front();
    if (!emitting) return;
    const Vec3 p = object().position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

} // namespace engine
