#pragma once
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace minigame {

/// A shot racer's collider becomes a trigger, so the others run through it; its body, if it
/// has one, is made kinematic where it stands, so gravity no longer pulls it through the
/// floor it stops touching.
inline void becomeGhost(engine::Collider& collider) {
    collider.isTrigger = true;
    if (auto* body = collider.object().component<engine::RigidBody>()) {
        body->setVelocity(engine::Vec3(0.0f));
        body->isKinematic = true;
    }
}

} // namespace minigame
