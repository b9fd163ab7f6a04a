#pragma once
#include "engine/core/GameComponent.h"

/// A free-spinning fan or rotor: `speed` degrees about its own axis each physics step, so
/// the spin does not depend on the frame rate.
class FanRotate : public engine::GameComponent {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };
    float speed = 0;
    int RotateAxis = X; ///< an Axis; any other value turns about X

    static void describe(engine::ClassBuilder<FanRotate>& c);
    void onPhysicsStep() override;
};
