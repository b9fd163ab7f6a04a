#pragma once
#include <vector>

#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/CheckedArray.h"
#include "engine/core/ClassBuilder.h"

/// The traffic's routes in each of the places: every car (`cars`, with the route point the
/// traffic check wakes it by, `routepoints`, at the same index) has one closed route per place.
/// The routes are `points`, one after another: entry `place * cars + car` of `counts` is how
/// many points that car's route has in that place (place-major, a car's routes in car order).
/// `drive(place)` puts every car on the first point of its route there and has it drive it.
class TrafficRoutes : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    engine::CheckedArray<ObjectRef> cars;
    engine::CheckedArray<ObjectRef> routepoints;
    std::vector<engine::Vec3> points;
    engine::CheckedArray<int> counts;

    static void describe(engine::ClassBuilder<TrafficRoutes>& c);

    /// How many places the routes are given for (whole rows of `counts` only).
    int placeCount() const;
    /// Sends the traffic along its routes in place `place` (0 to placeCount() - 1). A place
    /// with no routes, or a car with no route in it, keeps what it drives; routes that ask for
    /// more points than `points` holds throw, naming the car.
    void drive(int place);
};
