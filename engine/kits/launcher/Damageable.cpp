#include "engine/kits/launcher/Damageable.h"

#include "engine/core/GameComponent.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticState.h"

namespace engine {

namespace {
std::vector<Damageable::Entry>& entries() {
    static std::vector<Damageable::Entry> list = [] {
        std::vector<Damageable::Entry> v;
        v.reserve(256);
        return v;
    }();
    return list;
}

const bool registered = [] {
    StaticState::onReset([] { Damageable::clearAll(); });
    return true;
}();
} // namespace

Vec3 Damageable::hitCentre() const {
    const float r = hitRadius();
    return damageableObject().position() + Vec3(0, r, 0);
}

void Damageable::hit(int damage, SceneObject* killer) {
    ++hitsTaken_;
    lastAttacker_ = Ref<SceneObject>(killer);
    if (killer) lastShooter_ = Ref<SceneObject>(killer);
    takeHit(damage, killer);
}

void Damageable::enlist(GameComponent& component) {
    if (index_ >= 0) return;
    auto& list = entries();
    index_ = int(list.size());
    list.push_back({this, Ref<GameComponent>(component)});
}

void Damageable::withdraw() {
    if (index_ < 0) return;
    auto& list = entries();
    if (size_t(index_) < list.size() && list[size_t(index_)].target == this) {
        list[size_t(index_)] = list.back();
        list.pop_back();
        if (size_t(index_) < list.size()) list[size_t(index_)].target->index_ = index_;
    }
    index_ = -1;
}

Damageable* Damageable::Entry::get() const { return component ? target : nullptr; }

const std::vector<Damageable::Entry>& Damageable::all() { return entries(); }

Damageable* Damageable::on(SceneObject& object) {
    for (SceneObject* o = &object; o; o = o->parent())
        for (auto& c : o->allComponents())
            if (auto* d = dynamic_cast<Damageable*>(c.get())) return d;
    return nullptr;
}

void Damageable::clearAll() {
    // Entries of a torn-down world point at freed components: forget them without touching.
    entries().clear();
}

} // namespace engine
