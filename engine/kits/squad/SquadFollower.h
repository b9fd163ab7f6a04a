#pragma once
#include "engine/kits/squad/SquadMember.h"

namespace engine {

class SquadCaptain;

/// A wing aircraft: holds its formation slot on `captain` (set by the captain when it
/// lists this follower), matching the captain's speed and closing on the slot; engages
/// while the captain does and breaks off when hit (see SquadMember). A `slot` of (0, 0, 0)
/// takes the captain's V slot for its place in the list. With its captain gone it fights on
/// alone: it engages what comes in range and otherwise flies on, turning slowly.
class SquadFollower : public SquadMember {
public:
    Ref<SquadCaptain> captain;
    Vec3 slot{0, 0, 0};        ///< m, in the captain's axes (x right, y up, z forward)
    float catchUpGain = 0.5f;  ///< m/s of speed per metre the slot is ahead

    static void describe(ClassBuilder<SquadFollower>& c);

    /// Where the slot is now (world, m); the own position when there is no captain.
    Vec3 slotPosition() const;

    SquadFollower() { state = "formation"; }
    void onPhysicsStep() override;
};

} // namespace engine
