/*
 * Plays one state of a list per activation and steps round the list, doing nothing when it is
 * empty.
 */
#include "forms/RigAutoPlay.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/ClassBuilder.h"

using namespace engine;

void RigAutoPlay::describe(ClassBuilder<RigAutoPlay>& c) { c.field(FIELD(states)); }

void RigAutoPlay::onActivate() {
    if (states.empty()) return;
    const std::string& state = states[next_ % states.size()];
    // With two states the index goes 0, 1, 0.
    next_ = (next_ + 1) % states.size();
    if (auto* anim = object().component<AnimationController>()) anim->play(state, -1, 0.0f);
}
