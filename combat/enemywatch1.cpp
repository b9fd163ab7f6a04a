#include "combat/enemywatch1.h"

#include "combat/SentryParts.h"
#include "combat/SentryScan.h"

using namespace engine;

void enemywatch1::describe(ClassBuilder<enemywatch1>& c) {
    c.field("target", &enemywatch1::target).op("Weapon", &enemywatch1::Weapon);
}

void enemywatch1::onFirstFrame() { target = sentry::roster(object()); }

void enemywatch1::onFrame() {
    const int i = sentry::firstInSight(transform().position(), target, 5);
    if (i >= 0) {
        sentry::engage(object(), true);
        transform().lookAt(target[i]->position());
        invoke("Weapon", 1.0f);
    } else {
        sentry::engage(object(), false);
    }
}

void enemywatch1::Weapon() { sentry::fire(object()); }
