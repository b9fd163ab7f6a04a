#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeChecks.h"

namespace engine {

void CharacterController::describe(ClassBuilder<CharacterController>& c) {
    c.fields(FIELD(radius), FIELD(height), FIELD(stepOffset), FIELD(slopeLimit), FIELD(skinWidth));
}

std::unique_ptr<btCollisionShape> CharacterController::makeShape(const Vec3& scale, bool) const {
    const Vec3 s = shapecheck::scale(scale);
    const float r = shapecheck::length(*this, "radius", radius, 0.5f) * std::max(s.x, s.z);
    const float h = shapecheck::length(*this, "height", height, 2.0f) * s.y;
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
}

uint64_t CharacterController::shapeDigest() const { return digest({radius, height, center.x, center.y, center.z}); }

int CharacterController::move(const Vec3& displacement) {
    if (!math::finite(displacement)) {
        Log::write("CharacterController on " + object().path() + ": refused a non-finite displacement");
        return flags_;
    }
    SceneObject& o = object();
    PhysicsWorld* pw = world().system<PhysicsWorld>();
    const Vec3 start = o.position();
    if (!pw || !live()) {
        o.setPosition(start + displacement);
        grounded_ = false;
        flags_ = None;
        return flags_;
    }
    // The sweep shape is the controller's own capsule, shrunk by the skin so that it can
    // slide along what it touches.
    const Vec3 s = shapecheck::scale(o.lossyScale());
    const float r = std::max(0.01f, std::fabs(radius) * std::max(s.x, s.z) - skinWidth);
    const float h = std::fabs(height) * s.y;
    btCapsuleShape capsule(r, std::max(0.0f, h - 2 * (r + skinWidth)));
    const btCollisionObject* self = pw->collisionObjectOf(*this);
    const int layer = o.layer();
    const Quat upright = math::identity();
    const Vec3 centreOffset = o.rotation() * (center * s);
    const float cosLimit = std::cos(math::radians(std::clamp(slopeLimit, 0.0f, 89.0f)));
    const Vec3 up(0, 1, 0);

    Vec3 pos = start + centreOffset;
    int flags = None;
    auto sweepTo = [&](const Vec3& delta, Vec3& normal) {
        return pw->sweep(capsule, pos, pos + delta, upright, layer, self, normal);
    };
    // Moves along delta up to the first hit, keeping the skin; returns the hit normal or 0.
    auto advance = [&](const Vec3& delta) -> Vec3 {
        const float len = glm::length(delta);
        if (len < 1e-6f) return Vec3(0);
        Vec3 n(0);
        const float f = sweepTo(delta, n);
        if (f >= 1.0f) {
            pos += delta;
            return Vec3(0);
        }
        pos += delta * std::max(0.0f, f - skinWidth / len);
        return n;
    };

    const float vertical = glm::dot(displacement, up);
    const Vec3 horizontal = displacement - up * vertical;
    const bool walking = glm::length(horizontal) > 1e-6f;

    // 1. Step up, so that a low step is climbed by the horizontal move.
    float lifted = 0;
    if (walking && stepOffset > 0) {
        const Vec3 before = pos;
        if (glm::length(advance(up * stepOffset)) > 0) flags |= Above;
        lifted = glm::dot(pos - before, up);
    }
    // 2. Slide along the sides.
    Vec3 remaining = horizontal;
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
        const Vec3 before = pos;
        Vec3 n = advance(remaining);
        if (glm::length(n) == 0) break;
        flags |= Sides;
        remaining -= pos - before;
        if (n.y < cosLimit) {
            // Too steep to walk on: it blocks like a wall, with no climbing along it.
            n.y = 0;
            if (glm::length(n) < 1e-6f) break;
            n = glm::normalize(n);
        }
        remaining -= n * glm::dot(remaining, n);
    }
    // 3. Down: undo the lift and make the vertical move; land on walkable ground.
    grounded_ = false;
    const float down = vertical - lifted;
    if (down < 0) {
        const Vec3 n = advance(up * down);
        if (glm::length(n) > 0) {
            flags |= Below;
            grounded_ = n.y >= cosLimit;
        }
    } else if (down > 0) {
        if (glm::length(advance(up * down)) > 0) flags |= Above;
    }
    // A last short probe: standing still on the ground is grounded too.
    if (!grounded_ && vertical <= 0) {
        Vec3 n(0);
        if (sweepTo(up * -(2 * skinWidth + 0.01f), n) < 1.0f && n.y >= cosLimit) {
            grounded_ = true;
            flags |= Below;
        }
    }

    o.setPosition(pos - centreOffset);
    const float dt = GameTime::frameTime();
    velocity_ = dt > 0 ? (o.position() - start) / dt : Vec3(0);
    flags_ = flags;
    return flags;
}

} // namespace engine
