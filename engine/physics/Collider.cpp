#include "engine/physics/Collider.h"

#include <bit>
#include <cstring>

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Collider::Collider() = default;
Collider::~Collider() = default; // the kept collision object is out of any world: free to go

void Collider::describe(ClassBuilder<Collider>& c) {
    c.fields(FIELD(isTrigger), FIELD(center));
}

RigidBody* Collider::attachedRigidBody() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        for (auto& comp : o->allComponents()) // no list built: events call this every step
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->live()) return b;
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

bool Collider::rescaleShape(btCollisionShape&, const Vec3&, const Vec3&) const { return false; }

void Collider::watchShapeFields(const void* first, size_t bytes) {
    watched_ = first;
    watchedSize_ = uint8_t(bytes <= sizeof placedBytes_ ? bytes : 0);
}

bool Collider::shapeChanged() const {
    // Bitwise: a NaN written once is one change, not a change every step.
    if (isTrigger != placedTrigger_ || std::memcmp(&center, placedCenter_, sizeof center) != 0) return true;
    switch (watchedSize_) { // fixed sizes, so that the compiler inlines the compare
    case 4: return std::memcmp(watched_, placedBytes_, 4) != 0;
    case 8: return std::memcmp(watched_, placedBytes_, 8) != 0;
    case 12: return std::memcmp(watched_, placedBytes_, 12) != 0;
    case 16: return std::memcmp(watched_, placedBytes_, 16) != 0;
    case 0: return shapeDigest() != placedDigest_;
    default: return std::memcmp(watched_, placedBytes_, watchedSize_) != 0;
    }
}

void Collider::rememberShape() {
    placedTrigger_ = isTrigger;
    std::memcpy(placedCenter_, &center, sizeof center);
    if (watchedSize_) std::memcpy(placedBytes_, watched_, watchedSize_);
    else placedDigest_ = shapeDigest();
}

uint64_t Collider::digest(std::initializer_list<float> values) {
    // Word-wise mix of the bit patterns: any change of a field changes the digest. Cheap,
    // because every collider is checked every step.
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h;
}

} // namespace engine
