#include "combat/DeadTime.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/World.h"

void DeadTime::describe(engine::ClassBuilder<DeadTime>& c) {
    c.field(FIELD(LifeTime)).op(OP(wait));
}

void DeadTime::onFirstFrame() {
    started_ = true;
    invoke(&DeadTime::wait, LifeTime);
}

void DeadTime::onActivate() {
    // A kept copy shown again: its first frame is long past, so the timer starts here.
    if (!keep_ || !started_) return;
    cancelInvoke(&DeadTime::wait);
    invoke(&DeadTime::wait, LifeTime);
}

void DeadTime::wait() {
    cancelInvoke(&DeadTime::wait);
    object().setActive(false);
    if (!keep_) world().destroy(object(), LifeTime);
}
