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

void TrailRenderer::clear() {
    points_.clear();
    head_ = 0;
}

// A trail must not streak from where the object was before it was switched off.
void TrailRenderer::onActivate() { clear(); }

void TrailRenderer::onLateFrame() {
    const double now = GameTime::time();
    while (head_ < points_.size() && now - points_[head_].born >= double(time)) ++head_;
    if (head_ == points_.size()) clear();
    else if (head_ >= 16 && head_ * 2 >= points_.size()) { // the faded half goes, keeping the room
        points_.erase(points_.begin(), points_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
    if (!emitting) return;
    const Vec3 p = object().position();
    if (head_ == points_.size() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

} // namespace engine
