#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

/// Marks an enemy aircraft (flown by the squad AI) for the flight and squad platforms and the
/// inspector; it does nothing at run time.
class Plane_AI : public engine::GameComponent {
public:
    static void describe(engine::ClassBuilder<Plane_AI>& c) {}
};
