#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

/// What the follow camera knows of its vehicle: the speed its field of view follows and the
/// direction it watches from (1 from behind; anything else from the front). Editor values.
class VehicleData : public engine::GameComponent {
public:
    float speed = 0;
    int direction = 1;
    static void describe(engine::ClassBuilder<VehicleData>& c) {
        c.fields(FIELD(speed), FIELD(direction));
    }
};
