#pragma once
#include "engine/core/GameComponent.h"

/// The stop zone in front of a traffic car: the player entering it makes the car honk and
/// stop on its path; the car moves on 1 s after the player has left.
class avoidtrafic : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> horn; ///< carries the car's playhorn
    engine::Ref<engine::SceneObject> car;  ///< the traffic car, with its PathFollower
    bool walk = false;                     ///< the car is moving

    static void describe(engine::ClassBuilder<avoidtrafic>& c);
    void stop1();
    void play1();

    void onFirstFrame() override { walk = true; }
    void onZoneEntered(engine::Collider& other) override;
    void onZoneStay(engine::Collider& other) override;
    void onZoneLeft(engine::Collider& other) override;

private:
    void honk();
};
