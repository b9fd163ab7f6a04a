/*
 * Copies the references in `squadMembers` into a plain vector and hands it to the captain once, at
 * creation.
 */
#include "combat/air/SquadMemberSetter.h"
#include "engine/core/ClassBuilder.h"

#include <vector>

#include "engine/core/Describe.h"
#include "engine/kits/squad/SquadCaptain.h"
#include "engine/kits/squad/SquadFollower.h"

using namespace engine;

void SquadMemberSetter::describe(ClassBuilder<SquadMemberSetter>& c) {
    c.field(FIELD(captain)).field(FIELD(squadMembers));
}

void SquadMemberSetter::onCreate() {
    std::vector<Ref<SquadFollower>> wing(squadMembers.begin(), squadMembers.end());
    // `captain` has to be assigned before this component is created.
    captain->setMembers(wing);
}
