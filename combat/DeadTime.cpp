#include "combat/DeadTime.h"

#include "engine/core/World.h"

void DeadTime::describe(engine::ClassBuilder<DeadTime>& c) {
    c.field(FIELD(LifeTime)).op(OP(wait));
}

void DeadTime::onFirstFrame() { invoke(&DeadTime::wait, LifeTime); }

void DeadTime::wait() {
    cancelInvoke("wait");
    object().setActive(false);
    world().destroy(object(), LifeTime);
}
