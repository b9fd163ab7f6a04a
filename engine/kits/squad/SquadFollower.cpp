#include "engine/kits/squad/SquadFollower.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/squad/SquadCaptain.h"

namespace engine {

void SquadFollower::describe(ClassBuilder<SquadFollower>& c) {
    describeMember(c);
    c.field(FIELD(captain))
        .field(FIELD(slot))
        .field(FIELD(catchUpGain));
}

Vec3 SquadFollower::slotPosition() const {
    const SquadCaptain* c = captain.get();
    if (!c || !c->object().activeInScene()) return object().position();
    return c->object().position() + c->object().rotation() * slot;
}

void SquadFollower::onPhysicsStep() {
    if (!think() || breakingOff()) return;
    SquadCaptain* c = captain.get();
    const bool lead = c && c->object().activeInScene();
    // Wings fight when their captain does, or on their own once it is gone.
    if (target() && (!lead || c->engaging())) {
        attack();
        return;
    }
    state = "formation";
    if (!lead) {
        const Vec3 f = object().forward();
        const Vec3 r = object().right();
        aircraft_->flyToward(object().position() + f * 200.0f + r * 30.0f, aircraft_->minSpeed + 10.0f);
        return;
    }
    // Aim at a point ahead of the slot along the captain's course, so that the wing flies
    // parallel to it; close the gap along the course with speed.
    const Vec3 slotAt = slotPosition();
    const Vec3 cf = c->object().forward();
    const float ahead = glm::dot(slotAt - object().position(), cf);
    const float pace = c->aircraft() ? c->aircraft()->speed() : aircraft_->speed();
    aircraft_->flyToward(slotAt + cf * 45.0f, pace + std::clamp(ahead * catchUpGain, -15.0f, 20.0f));
}

} // namespace engine
