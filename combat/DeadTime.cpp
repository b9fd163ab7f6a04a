#include "combat/DeadTime.h"

#include "engine/core/World.h"

void DeadTime::describe(engine::ClassBuilder<DeadTime>& c) {
    c.field("LifeTime", &DeadTime::LifeTime).op("wait", &DeadTime::wait);
}

void DeadTime::onFirstFrame() { invoke("wait", LifeTime); }

void DeadTime::wait() {
    cancelInvoke("wait");
    object().setActive(false);
    world().destroy(object(), LifeTime);
}
