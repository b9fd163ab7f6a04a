#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/CheckedArray.h"

/// Wakes the traffic near the player and puts far traffic to sleep, every 5 s from 2 s
/// after the level starts (on devices with more than 1024 MB): a car whose route point is
/// within 80 units drives (unless it waits to respawn), one farther than 120 units from the
/// player stops and hides; in between a car keeps its state, so none flickers at the edge.
class objopener2 : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    ObjectRef player;
    engine::CheckedArray<ObjectRef> cars;
    engine::CheckedArray<ObjectRef> paths;

    static void describe(engine::ClassBuilder<objopener2>& c);
    void onFirstFrame() override;
    void trafficchecker();

    /// The last distance measured from the player to a route point.
    float lastDistance() const { return dist; }

private:
    float dist = 0;
};
