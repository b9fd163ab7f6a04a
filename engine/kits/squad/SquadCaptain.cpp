/*
 * Steers the lead aircraft and hands its followers their places. Each physics step picks one
 * behaviour in order of priority: breaking off, attacking, then patrolling a route or a circle.
 * Followers read the captain's position, heading and state by themselves, so nothing is pushed to
 * them after assignSlots().
 */
#include "engine/kits/squad/SquadCaptain.h"
#include "engine/core/ClassBuilder.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/squad/SquadFollower.h"

namespace engine {

void SquadCaptain::describe(ClassBuilder<SquadCaptain>& c) {
    describeMember(c);
    c.field(FIELD(patrol))
        .field(FIELD(patrolSpeed))
        .field(FIELD(patrolRadius))
        .field(FIELD(waypointReach))
        .field(FIELD(spacing))
        .field(FIELD(members));
}

void SquadCaptain::setMembers(const std::vector<Ref<SquadFollower>>& list) {
    members = list;
    assignSlots();
}

Vec3 SquadCaptain::slotOffset(int index) const {
    // Index 3 is rank 2 on the right: with spacing 18 that gives (36, 0, -28.8).
    const int rank = index / 2 + 1;
    const float side = index % 2 == 0 ? -1.0f : 1.0f;
    return Vec3(side * spacing * float(rank), 0.0f, -spacing * 0.8f * float(rank));
}

void SquadCaptain::assignSlots() {
    for (size_t i = 0; i < members.size(); ++i)
        if (SquadFollower* f = members[i].get()) {
            f->captain = Ref<SquadCaptain>(*this);
            // A zero slot means unset. Any other value is kept, including one given by an earlier
            // call.
            if (f->slot == Vec3(0)) f->slot = slotOffset(int(i));
        }
}

void SquadCaptain::onFirstFrame() {
    SquadMember::onFirstFrame();
    start_ = object().position();
    assignSlots();
}

void SquadCaptain::onPhysicsStep() {
    // aircraft_ is used below without a test of its own, relying on think() having returned true.
    if (!think() || breakingOff()) return;
    if (target()) {
        attack();
        return;
    }
    state = "patrol";
    const Vec3 at = object().position();
    if (!patrol.empty()) {
        // The route can be replaced by a shorter one at any time: index 5 on three points becomes
        // 2.
        waypoint_ %= int(patrol.size());
        Vec3 p = patrol[size_t(waypoint_)];
        const Vec3 off = p - at;
        if (glm::dot(off, off) < waypointReach * waypointReach) {
            waypoint_ = (waypoint_ + 1) % int(patrol.size());
            p = patrol[size_t(waypoint_)];
        }
        aircraft_->flyToward(p, patrolSpeed);
        return;
    }
    // No route: a circle round the start, flown by aiming a quarter turn ahead.
    const Vec3 fromCentre = Vec3(at.x - start_.x, 0, at.z - start_.z);
    // The angle runs from +z toward +x, and 0.6 rad is about 34 degrees. At the centre itself
    // atan2 gives 0, so the aircraft simply heads out to the circle.
    const float angle = std::atan2(fromCentre.x, fromCentre.z) + 0.6f;
    const Vec3 ahead = start_ + Vec3(std::sin(angle), 0, std::cos(angle)) * patrolRadius;
    aircraft_->flyToward(Vec3(ahead.x, start_.y, ahead.z), patrolSpeed);
}

} // namespace engine
