#pragma once
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/core/MissingReference.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace minigame {

/// The scene's one live component of class T, looked up at the moment of use (the race's
/// parts find each other this way). A scene without one ends the calling step like a
/// missing reference.
template <class T>
T& sceneSingle(const engine::GameComponent& from, const char* what) {
    T* t = from.world().findFirst<T>();
    if (!t) throw engine::MissingReference(std::string("the scene has no ") + what);
    return *t;
}

/// A component the object must carry.
template <class T>
T& required(const engine::GameComponent& from, const char* what) {
    T* t = from.object().component<T>();
    if (!t) throw engine::MissingReference(from.object().path() + " has no " + what);
    return *t;
}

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
