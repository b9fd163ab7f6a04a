#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/CheckedArray.h"
#include "engine/core/ClassBuilder.h"

/// Editor data only: the waypoint paths (objects whose children are the waypoints) that
/// the level's patrols may walk.
class enemypaths : public engine::GameComponent {
public:
    engine::CheckedArray<engine::Ref<engine::SceneObject>> pathz;
    static void describe(engine::ClassBuilder<enemypaths>& c) { c.field(FIELD(pathz)); }
};
