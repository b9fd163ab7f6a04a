#include "level/TrafficRoutes.h"

#include <stdexcept>
#include <string>

#include "engine/core/MissingReference.h"

#include "engine/kits/path/PathFollower.h"

using namespace engine;

void TrafficRoutes::describe(ClassBuilder<TrafficRoutes>& c) {
    c.fields(FIELD(cars), FIELD(routepoints), FIELD(points), FIELD(counts));
}

int TrafficRoutes::placeCount() const { return cars.size() == 0 ? 0 : counts.size() / cars.size(); }

void TrafficRoutes::drive(int place) {
    if (place < 0 || place >= placeCount()) return;
    size_t first = 0;
    for (int k = 0; k < place * cars.size(); ++k) first += size_t(std::max(0, counts[k]));
    for (int i = 0; i < cars.size(); ++i) {
        const int n = std::max(0, counts[place * cars.size() + i]);
        const size_t at = first;
        first += size_t(n);
        if (n == 0 || !cars[i]) continue;
        SceneObject& car = *cars[i];
        if (first > points.size())
            throw std::runtime_error(object().path() + ": the route of " + car.path() + " in place " +
                                     std::to_string(place) + " runs past the " + std::to_string(points.size()) +
                                     " points");
        PathFollower* drives = car.component<PathFollower>();
        if (!drives) throw MissingReference(car.path() + " has no PathFollower");
        PathFollower& follower = *drives;
        follower.path = ObjectRef();
        follower.points.assign(points.begin() + long(at), points.begin() + long(first));
        follower.restart();
        car.setPosition(follower.points.front());
        if (i < routepoints.size() && routepoints[i]) routepoints[i]->setPosition(follower.points.front());
    }
}
