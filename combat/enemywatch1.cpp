/*
 * Searches five entries each frame and engages or disengages by the result, a hit also scheduling
 * `Weapon` one second on.
 */
#include "combat/enemywatch1.h"
#include "engine/core/ClassBuilder.h"

#include "combat/SentryParts.h"
#include "combat/SentryScan.h"

using namespace engine;

void enemywatch1::describe(ClassBuilder<enemywatch1>& c) {
    c.field(FIELD(target)).op(OP(Weapon));
}

void enemywatch1::onFirstFrame() { target = sentry::roster(*this); }

void enemywatch1::prepare() {
    // Without a current LevelLink no room is reserved; the list's entries stay untouched either
    // way.
    if (LevelLink* link = LevelLink::current()) target.vector().reserve(link->formRoster().size());
}

void enemywatch1::onFrame() {
    const int i = sentry::firstInSight(transform().position(), target, 5);
    // Index 0 is a valid hit, so only a negative result means nothing in sight.
    if (i >= 0) {
        sentry::engage(*this, true);
        transform().lookAt(target[i]->position());
        invoke(&enemywatch1::Weapon, 1.0f);
    } else {
        sentry::engage(*this, false);
    }
}

void enemywatch1::Weapon() { sentry::fire(*this); }
