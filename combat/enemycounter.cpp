/*
 * Switches on the entries of two lists in order, each with its own index that only moves forward.
 * The first frame publishes the component through `instance` and shows the starting entries; a
 * death report then advances one index.
 */
#include "combat/enemycounter.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/StaticState.h"

using namespace engine;

GameStatic<Ref<enemycounter>> enemycounter::instance;

void enemycounter::describe(ClassBuilder<enemycounter>& c) {
    c.fields(FIELD(counter), FIELD(extracounter), FIELD(enemies), FIELD(extras))
        .ops(OP(deadcounter), OP(deadcounterextra));
}

void enemycounter::onFirstFrame() {
    instance = Ref<enemycounter>(this);
    becomeLive(*this, *this);
    if (ObjectRef first = enemies[counter]) first->setActive(true);
    if (!extras.empty())
        if (ObjectRef first = extras[extracounter]) first->setActive(true);
}

void enemycounter::onDestroy() {
    // Cleared only while it still names this component, so another counter that has taken over
    // stays registered.
    if (instance.get() == this) instance.reset();
}

void enemycounter::deadcounter() {
    // With three entries the index goes 0, 1, 2 and then stays at 2.
    if (counter < enemies.size() - 1) {
        ++counter;
        enemies[counter]->setActive(true);
    }
}

void enemycounter::deadcounterextra() {
    if (extracounter < extras.size() - 1) {
        ++extracounter;
        extras[extracounter]->setActive(true);
    }
}
