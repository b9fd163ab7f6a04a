#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

/// Marks the player's aircraft for the flight and squad platforms and the
/// inspector; it does nothing at run time.
class Plane_Player : public engine::GameComponent {
public:
    static void describe(engine::ClassBuilder<Plane_Player>& c) {}
};
