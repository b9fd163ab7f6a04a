#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

/// Finds the level manager object (tag "manager") for the sentries inside level content.
class objstopass : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> manager;
    static void describe(engine::ClassBuilder<objstopass>& c) { c.field(FIELD(manager)); }
    void onCreate() override { manager = engine::Ref<engine::SceneObject>(world().findWithTag("manager")); }
};
