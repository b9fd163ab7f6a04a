#pragma once
// What the three sentries share beyond the scan: their partners on the sentry's own object.
#include "combat/LevelLink.h"
#include "combat/WeaponController.h"
#include "combat/objstopass.h"
#include "engine/anim/AnimationController.h"
#include "engine/kits/path/PathFollower.h"

namespace sentry {

/// The level manager's roster of forms, reached through the sibling objstopass.
inline const engine::CheckedArray<engine::Ref<engine::SceneObject>>& roster(const engine::GameComponent& sentry) {
    engine::SceneObject& manager = *sentry.requireComponent<objstopass>().manager;
    LevelLink* link = LevelLink::on(manager);
    if (!link) throw engine::MissingReference("no level manager on " + manager.name());
    return link->formRoster();
}

/// Patrol or engage: pause or resume the path and play the matching state.
inline void engage(const engine::GameComponent& sentry, bool engaged) {
    auto& path = sentry.requireComponent<engine::PathFollower>();
    if (engaged) path.pause();
    else path.resume();
    if (auto* anim = sentry.object().component<engine::AnimationController>()) anim->play(engaged ? "idle" : "run");
}

inline void fire(const engine::GameComponent& sentry) { sentry.requireComponent<WeaponController>().LaunchWeapon(); }

} // namespace sentry
