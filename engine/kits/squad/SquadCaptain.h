#pragma once
#include <vector>

#include "engine/kits/squad/SquadMember.h"

namespace engine {

class SquadFollower;

/// The leader of a squad: flies its `patrol` route (world points, in a loop; with none it
/// circles where it started, `patrolRadius` metres round) at `patrolSpeed`, and engages a
/// target that comes within range (see SquadMember). Its `members` fly in formation on it:
/// follower i takes slot i of a V behind the captain (`slotOffset`) unless it has a slot of
/// its own, and they all engage while the captain does.
class SquadCaptain : public SquadMember {
public:
    std::vector<Vec3> patrol;                 ///< waypoints (m, world)
    float patrolSpeed = 40.0f;                ///< m/s
    float patrolRadius = 300.0f;              ///< m, circle when there is no route
    float waypointReach = 70.0f;              ///< m at which a waypoint counts as passed
    float spacing = 18.0f;                    ///< m between neighbours of the V
    std::vector<Ref<SquadFollower>> members;

    static void describe(ClassBuilder<SquadCaptain>& c);

    /// Sets the squad (what SquadMemberSetter does) and tells each follower its captain
    /// and slot.
    void setMembers(const std::vector<Ref<SquadFollower>>& list);
    /// Slot i of the V, in the captain's axes (m): alternately left and right, one rank
    /// further back and out for every pair.
    Vec3 slotOffset(int index) const;
    /// True while the squad engages (the captain has a target and is not breaking off).
    bool engaging() const { return state == "engage"; }
    int waypoint() const { return waypoint_; }

    void onFirstFrame() override;
    void onPhysicsStep() override;

private:
    void assignSlots();
    Vec3 start_{0, 0, 0};
    int waypoint_ = 0;
};

} // namespace engine
