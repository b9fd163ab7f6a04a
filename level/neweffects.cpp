/*
 * Hides a form's fire buttons for a melee attack and later restores them. Smash sets no timer of
 * its own: the buttons return here only through waitoff, which GetBodyEffect schedules.
 */
#include "level/neweffects.h"
#include "engine/core/ClassBuilder.h"

#include "combat/weapons.h"
#include "engine/anim/AnimationController.h"

using namespace engine;

void neweffects::describe(ClassBuilder<neweffects>& c) {
    c.field(FIELD(effect1)).ops(OP(Smash), OP(GetBodyEffect), OP(waitoff));
}

void neweffects::onFirstFrame() {
    effect1->setActive(false);
    robo = Ref<AnimationController>(object().component<AnimationController>());
    // Counted once; both loops index firebuttons by it, so the list must not shrink afterwards.
    totalbtns = requireComponent<weapons>().firebuttons.size();
}

void neweffects::Smash() {
    robo->play("attack");
    weapons& w = requireComponent<weapons>();
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(false);
}

void neweffects::GetBodyEffect() {
    effect1->setActive(true);
    invoke(&neweffects::waitoff, 2.0f);
}

void neweffects::waitoff() {
    effect1->setActive(false);
    weapons& w = requireComponent<weapons>();
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(true);
}
