#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"
#include "engine/core/Math.h"

namespace engine {

class AircraftController;
class MissileLauncher;

/// What every aircraft of a squad does for itself, under a SquadCaptain or a SquadFollower
/// on the same object (which holds the AircraftController it flies):
/// - finds the nearest live damageable tagged with one of `targetTags` within `engageRange`;
/// - engages it: flies at the point where it will be (leading by its velocity), fires its
///   `launchers` while the target is within `fireRange` and `fireCone` degrees of the nose;
/// - breaks off when hit: for `breakOffTime` seconds it turns away from whoever fired,
///   climbing at full speed, then goes back to what it was doing.
/// States, in `state`: "patrol" (captain), "formation" (follower), "engage", "breakoff".
class SquadMember : public GameComponent {
public:
    std::vector<std::string> targetTags{"Player"};
    std::vector<Ref<MissileLauncher>> launchers; ///< empty: every launcher on the object and below
    float engageRange = 420.0f; ///< m
    float fireRange = 220.0f;   ///< m
    float fireCone = 10.0f;     ///< degrees either side of the nose
    float breakOffTime = 3.0f;  ///< s
    float attackSpeed = 55.0f;  ///< m/s
    std::string state = "patrol";

    /// The shared fields, for the describe of each kind of member.
    template <class T>
    static void describeMember(ClassBuilder<T>& c) {
        c.field("targetTags", static_cast<std::vector<std::string> T::*>(&SquadMember::targetTags))
            .field("launchers", static_cast<std::vector<Ref<MissileLauncher>> T::*>(&SquadMember::launchers))
            .field("engageRange", static_cast<float T::*>(&SquadMember::engageRange))
            .field("fireRange", static_cast<float T::*>(&SquadMember::fireRange))
            .field("fireCone", static_cast<float T::*>(&SquadMember::fireCone))
            .field("breakOffTime", static_cast<float T::*>(&SquadMember::breakOffTime))
            .field("attackSpeed", static_cast<float T::*>(&SquadMember::attackSpeed));
    }

    /// The target now (empty when none).
    SceneObject* target() const { return target_.get(); }
    AircraftController* aircraft() const { return aircraft_; }

    void onCreate() override;
    void onFirstFrame() override;

protected:
    /// Looks for a target, watches for hits; false when there is no aircraft to fly.
    bool think();
    /// Flies at the target and fires when it is in the cone.
    void attack();
    /// Flies away from the last attacker; true while the break-off lasts.
    bool breakingOff();

    AircraftController* aircraft_ = nullptr;
    Ref<SceneObject> target_;

private:
    SceneObject* nearestTarget() const;

    int hitsSeen_ = 0;
    double breakOffEnd_ = -1;
    Vec3 breakAway_{0, 0, 0};
};

} // namespace engine
