/*
 * Looks each frame for the first of five watched entries in sight, aims the gun object rather than
 * the vehicle at it, and schedules the shot a second later.
 */
#include "combat/trafficwatch.h"
#include "engine/core/ClassBuilder.h"

#include "combat/SentryParts.h"
#include "combat/SentryScan.h"

using namespace engine;

void trafficwatch::describe(ClassBuilder<trafficwatch>& c) {
    c.fields(FIELD(target), FIELD(selectedgun)).op(OP(Weapon));
}

float trafficwatch::aimHeight(int index) {
    // Robot 5, animal and car 3, flying car 5, toy at the turret's own height.
    switch (index) {
    case 0: return 5.0f;
    case 1:
    case 2: return 3.0f;
    case 3: return 5.0f;
    default: return 0.0f;
    }
}

void trafficwatch::onFrame() {
    const Vec3 at = transform().position();
    const int i = sentry::firstInSight(at, target, 5);
    if (i < 0) return;
    const Vec3 t = target[i]->position();
    // The height is added to this object's own y, not the form's: at y = 2, entry 1 is aimed at
    // with y = 5.
    selectedgun->lookAt(Vec3(t.x, at.y + aimHeight(i), t.z));
    invoke(&trafficwatch::Weapon, 1.0f);
}

void trafficwatch::Weapon() { sentry::fire(*this); }
