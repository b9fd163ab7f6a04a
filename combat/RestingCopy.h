#pragma once
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

/// A copy of a template put into the world inactive, at `position`: it is made at load and
/// shown later, so none of its hooks run (no sound, no creation) until it is activated.
engine::SceneObject& makeRestingCopy(engine::World& world, const engine::TemplateAsset& tmpl,
                                     const engine::Vec3& position, const engine::Quat& rotation);

/// Takes now, at load, what the first showing of `root` and everything under it (inactive
/// or not yet run) would allocate: the launchers' rounds, the wrecks and pets of its
/// damageables, the room of its particles, sounds, weapon lists and sentries' rosters, its
/// collision objects and its vehicles' wheels. Nothing runs and nothing is heard: a form,
/// a wave or a pooled enemy shown in play then allocates nothing.
void prepareForShowing(engine::World& world, engine::SceneObject& root);
