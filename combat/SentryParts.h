#pragma once
// What the three sentries share beyond the scan: their partners on the sentry's own object.
#include <string>

#include "combat/LevelLink.h"
#include "combat/WeaponController.h"
#include "combat/objstopass.h"
#include "engine/anim/AnimationController.h"
#include "engine/kits/path/PathFollower.h"

namespace sentry {

template <class T>
T& need(engine::SceneObject& o, const char* what) {
    if (T* t = o.component<T>()) return *t;
    throw engine::MissingReference(std::string("no ") + what + " on " + o.name());
}

/// The level manager's roster of forms, reached through the sibling objstopass.
inline const engine::CheckedArray<engine::Ref<engine::SceneObject>>& roster(engine::SceneObject& self) {
    engine::SceneObject& manager = *need<objstopass>(self, "objstopass").manager;
    LevelLink* link = LevelLink::on(manager);
    if (!link) throw engine::MissingReference("no level manager on " + manager.name());
    return link->formRoster();
}

/// Patrol or engage: pause or resume the path and play the matching state.
inline void engage(engine::SceneObject& self, bool engaged) {
    auto& path = need<engine::PathFollower>(self, "PathFollower");
    if (engaged) path.pause();
    else path.resume();
    if (auto* anim = self.component<engine::AnimationController>()) anim->play(engaged ? "idle" : "run");
}

inline void fire(engine::SceneObject& self) { need<WeaponController>(self, "WeaponController").LaunchWeapon(); }

} // namespace sentry
