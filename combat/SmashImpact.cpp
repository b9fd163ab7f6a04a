/*
 * Sets off one blast at this object's position each time the object is activated.
 */
#include "combat/SmashImpact.h"
#include "engine/core/ClassBuilder.h"

#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/LauncherExplosion.h"

using namespace engine;

void SmashImpact::describe(ClassBuilder<SmashImpact>& c) {
    c.fields(FIELD(radius), FIELD(damage));
}

void SmashImpact::onActivate() {
    SceneObject* self = object().parent();
    // Without a damageable on the parent, the parent itself is passed; without a parent, null.
    Damageable* owner = self ? Damageable::on(*self) : nullptr;
    LauncherExplosion::blast(transform().position(), radius, damage, owner ? &owner->damageableObject() : self);
}
