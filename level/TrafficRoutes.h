#pragma once
#include <vector>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

/// The traffic's routes of every level, on the roads of the level's place: each level has
/// `loopsperlevel` closed loops, and each of the `cars` (with the route point the traffic
/// check wakes it by, `routepoints`, at the same index) drives one of them from one of its
/// waypoints.
///
/// The loops are `points`, one after another: `counts` holds how many points each loop has,
/// level by level (`loopsperlevel` entries a level). Entry `(level - 1) * cars + car` of
/// `carloops` is the loop that car drives in that level and the same entry of `carstarts`
/// the waypoint of the loop it starts from; loop -1 leaves the car out of the level (hidden,
/// and taken off the traffic check's list beside it, `objopener2`, so that it never wakes),
/// loop -2 leaves it driving what the scene gave it.
class TrafficRoutes : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    engine::CheckedArray<ObjectRef> cars;
    engine::CheckedArray<ObjectRef> routepoints;
    std::vector<engine::Vec3> points;
    engine::CheckedArray<int> counts;
    int loopsperlevel = 0;
    engine::CheckedArray<int> carloops;
    engine::CheckedArray<int> carstarts;

    static void describe(engine::ClassBuilder<TrafficRoutes>& c);

    /// How many levels the routes are given for (whole rows only).
    int levelCount() const;
    /// Sends every car along its loop of level `level` (1 up), from its starting waypoint,
    /// its route point with it. A level with no routes leaves the traffic as it is; a loop,
    /// a start or points that are not there throw, naming the car.
    void drive(int level);
};
