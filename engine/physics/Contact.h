#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class SceneObject;

/// A physical collision as seen by one side. `other` is the collider that was hit (a child
/// collider of a compound body names itself; `other->bodyRoot()` is its body's object).
struct Contact {
    Collider* other = nullptr;           ///< the collider on the other side
    SceneObject* otherObject = nullptr;  ///< the object that collider sits on
    Collider* self = nullptr;            ///< this side's collider
    // Measured when the contact begins; an end carries none (points empty, both vectors 0).
    std::vector<Vec3> points;            ///< world contact points (at most 4)
    Vec3 normal{0, 1, 0};                ///< unit, pointing from the other collider toward this one
    Vec3 relativeVelocity{0, 0, 0};      ///< this side's velocity minus the other's, just before the step (m/s)
};

} // namespace engine
