#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

namespace engine {
class SquadCaptain;
class SquadFollower;
} // namespace engine

/// Wires an enemy squad: at creation the captain takes `squadMembers` as its wing.
class SquadMemberSetter : public engine::GameComponent {
public:
    engine::Ref<engine::SquadCaptain> captain;
    engine::CheckedArray<engine::Ref<engine::SquadFollower>> squadMembers;

    static void describe(engine::ClassBuilder<SquadMemberSetter>& c);

    void onCreate() override;
};
