/*
 * Turns flat number tables into one route per car: it picks the level's row, cuts the car's loop
 * out of the shared point list, turns it to begin at the car's waypoint and gives it to the car's
 * PathFollower. The level is checked once against the whole rows present, while loop, start and
 * points are checked car by car. A bad entry therefore throws after the cars before it have
 * already been sent off.
 */
#include "level/TrafficRoutes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/ClassBuilder.h"
#include "engine/core/MissingReference.h"
#include "engine/kits/path/PathFollower.h"
#include "level/objopener2.h"

using namespace engine;

void TrafficRoutes::describe(ClassBuilder<TrafficRoutes>& c) {
    c.fields(FIELD(cars), FIELD(routepoints), FIELD(points), FIELD(counts), FIELD(loopsperlevel), FIELD(carloops),
             FIELD(carstarts));
}

int TrafficRoutes::levelCount() const {
    const int n = cars.size();
    if (n == 0 || loopsperlevel <= 0) return 0;
    // Integer division drops an unfinished row, and the shortest table decides: with 4 cars, 10
    // entries in `carloops` give 2 levels at most.
    return std::min({counts.size() / loopsperlevel, carloops.size() / n, carstarts.size() / n});
}

void TrafficRoutes::drive(int level) {
    if (level < 1 || level > levelCount()) return;
    const int n = cars.size();
    // Where each loop of the level starts in `points`, and where the next one does.
    std::vector<size_t> first(size_t(loopsperlevel) + 1, 0);
    size_t at = 0;
    // Skips the points of all earlier levels; a negative count adds nothing. With 2 loops a level
    // and counts 3, 4, 5, 2, level 2 starts at 7 and `first` becomes 7, 12, 14.
    for (int k = 0; k < (level - 1) * loopsperlevel; ++k) at += size_t(std::max(0, counts[k]));
    for (int k = 0; k <= loopsperlevel; ++k) {
        first[size_t(k)] = at;
        if (k < loopsperlevel) at += size_t(std::max(0, counts[(level - 1) * loopsperlevel + k]));
    }
    for (int i = 0; i < n; ++i) {
        if (!cars[i]) continue;
        SceneObject& car = *cars[i];
        const int loop = carloops[(level - 1) * n + i], start = carstarts[(level - 1) * n + i];
        if (loop == -2) continue; // the level keeps what the car drives in the scene
        if (loop == -1) { // not in this level's traffic: parked out of sight, never woken
            car.setActive(false);
            if (auto* opener = object().component<objopener2>())
                if (i < opener->cars.size()) opener->cars[i] = ObjectRef();
            continue;
        }
        auto fail = [&](const std::string& what) {
            return std::runtime_error(object().path() + ": level " + std::to_string(level) + " gives " + car.path() +
                                      " " + what);
        };
        if (loop < 0 || loop >= loopsperlevel) throw fail("loop " + std::to_string(loop) + " of " + std::to_string(loopsperlevel));
        const size_t from = first[size_t(loop)], to = first[size_t(loop) + 1];
        if (to > points.size()) throw fail("a loop past the " + std::to_string(points.size()) + " points");
        // An empty loop fails here for any start, so `front()` below always has a point.
        if (start < 0 || size_t(start) >= to - from)
            throw fail("waypoint " + std::to_string(start) + " of a loop of " + std::to_string(to - from));
        PathFollower* drives = car.component<PathFollower>();
        if (!drives) throw MissingReference(car.path() + " has no PathFollower");
        PathFollower& follower = *drives;
        follower.path = ObjectRef();
        // The loop is rotated, not shortened: points A B C D with start 2 become C D A B.
        follower.points.assign(points.begin() + long(from + size_t(start)), points.begin() + long(to));
        follower.points.insert(follower.points.end(), points.begin() + long(from), points.begin() + long(from + size_t(start)));
        follower.restart();
        car.setPosition(follower.points.front());
        if (i < routepoints.size() && routepoints[i]) routepoints[i]->setPosition(follower.points.front());
    }
}
