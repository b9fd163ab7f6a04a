/*
 * Exposes two reflected operations that set or flip the owning object's own active flag, read
 * through activeSelf.
 */
#include "engine/ui/ActiveToggle.h"

#include "engine/core/ClassBuilder.h"

namespace engine {

void ActiveToggle::describe(ClassBuilder<ActiveToggle>& c) {
    c.ops(OP(SetActive), OP(Toggle));
}

void ActiveToggle::SetActive(bool active) { object().setActive(active); }

void ActiveToggle::Toggle() { object().setActive(!object().activeSelf()); }

} // namespace engine
