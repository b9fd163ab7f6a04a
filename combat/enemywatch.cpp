/*
 * Asks the shared sentry functions each frame for the first form in sight, then either turns to it
 * and schedules `Weapon` or disengages.
 */
#include "combat/enemywatch.h"
#include "engine/core/ClassBuilder.h"

#include "combat/SentryParts.h"
#include "combat/SentryScan.h"

using namespace engine;

void enemywatch::describe(ClassBuilder<enemywatch>& c) {
    c.field(FIELD(target)).op(OP(Weapon));
}

void enemywatch::onFirstFrame() { target = sentry::roster(*this); }

void enemywatch::prepare() {
    // Reserving changes the capacity only; `target` gets its entries at the first frame.
    if (LevelLink* link = LevelLink::current()) target.vector().reserve(link->formRoster().size());
}

void enemywatch::onFrame() {
    const Vec3 at = transform().position();
    const int i = sentry::firstInSight(at, target, 6);
    if (i >= 0) {
        sentry::engage(*this, true);
        const Vec3 t = target[i]->position();
        // Using its own y as the height to look at keeps the turn level.
        transform().lookAt(Vec3(t.x, at.y, t.z));
        invoke(&enemywatch::Weapon, 1.0f);
    } else {
        sentry::engage(*this, false);
    }
}

void enemywatch::Weapon() { sentry::fire(*this); }
