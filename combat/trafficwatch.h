#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/CheckedArray.h"

/// A traffic vehicle's turret: it keeps driving, and while one of its watched forms 0..4
/// is within 60 units it turns `selectedgun` toward it (aiming above it by the form's
/// height) and fires.
class trafficwatch : public engine::GameComponent {
public:
    engine::CheckedArray<engine::Ref<engine::SceneObject>> target;
    engine::Ref<engine::SceneObject> selectedgun;

    static void describe(engine::ClassBuilder<trafficwatch>& c);
    void onFrame() override;
    void Weapon();

    /// How far above a form of watched entry `index` the turret aims (units).
    static float aimHeight(int index);
};
