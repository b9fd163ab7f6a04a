#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

/// The first thing a line cast met.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};          ///< surface normal at the point, facing the cast's start
    float distance = 0;            ///< from the start of the cast (m)
    float fraction = 0;            ///< 0 at the start, 1 at the end
    Collider* collider = nullptr;
    SceneObject* object = nullptr; ///< the collider's object
    RigidBody* body = nullptr;     ///< the body the collider belongs to, if any
    bool isTrigger = false;        ///< casts report triggers too; the caller decides if they count

    /// The collider's object (like reaching a hit's transform).
    SceneObject& transform() const { return *object; }
};

} // namespace engine
