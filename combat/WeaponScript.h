#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

/// A thrown object that spins about its forward axis until it hits something, then rests
/// and bursts.
class WeaponScript : public engine::GameComponent {
public:
    bool activated = false;
    float rotationSpeed = 0;  ///< degrees per second
    engine::Ref<engine::SceneObject> explosion;

    static void describe(engine::ClassBuilder<WeaponScript>& c);
    void onFrame() override;
    void onContact(const engine::Contact& contact) override;
};
