#include "forms/vehicles/FanRotate.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/SceneObject.h"

using namespace engine;

void FanRotate::describe(ClassBuilder<FanRotate>& c) {
    c.fields(FIELD(speed), FIELD(RotateAxis));
}

void FanRotate::onPhysicsStep() {
    const Vec3 axis = RotateAxis == Y ? Vec3(0, 1, 0) : RotateAxis == Z ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    // About its own axis: the local rotation turned on the right.
    object().setLocalRotation(object().localRotation() * math::angleAxis(speed, axis));
}
