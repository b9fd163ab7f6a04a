#pragma once
#include "engine/core/GameComponent.h"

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

    /// Remembers how it was made (spinning or not, the body's detection), for `rearm`.
    void remember();
    /// As it was made again, its burst put away: for a copy that is thrown once more.
    void rearm();

private:
    bool madeActivated_ = false;
    int madeDetection_ = -1; ///< the body's CollisionDetection as made (-1: no body)
};
