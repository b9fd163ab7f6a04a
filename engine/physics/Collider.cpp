#include "engine/physics/Collider.h"

#include <bit>
#include <cstring>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void Collider::describe(ClassBuilder<Collider>& c) {
    c.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

RigidBody* Collider::attachedRigidBody() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        for (RigidBody* b : o->components<RigidBody>())
            if (b->live()) return b;
    return nullptr;
}

SceneObject& Collider::bodyRoot() const {
    RigidBody* b = attachedRigidBody();
    return b ? b->object() : object();
}

void Collider::onActivate() {
    if (auto* pw = world().system<PhysicsWorld>()) pw->colliderAdded(*this);
}

void Collider::onDeactivate() {
    if (auto* pw = world().system<PhysicsWorld>()) pw->colliderRemoved(*this);
}

uint64_t Collider::digest(std::initializer_list<float> values) {
    // FNV-1a over the bit patterns: any change of a field changes the digest.
    uint64_t h = 1469598103934665603ull;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

} // namespace engine
