#pragma once
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

/// A copy of a template put into the world inactive, at `position`: it is made at load and
/// shown later, so none of its hooks run (no sound, no creation) until it is activated.
inline engine::SceneObject& makeRestingCopy(engine::World& world, const engine::TemplateAsset& tmpl,
                                            const engine::Vec3& position, const engine::Quat& rotation) {
    std::unique_ptr<engine::SceneObject> copy = tmpl.build(world);
    copy->setActive(false);
    copy->setPosition(position);
    copy->setRotation(rotation);
    return world.attach(std::move(copy));
}
