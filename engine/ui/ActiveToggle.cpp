#include "engine/ui/ActiveToggle.h"

namespace engine {

void ActiveToggle::describe(ClassBuilder<ActiveToggle>& c) {
    c.op("SetActive", &ActiveToggle::SetActive).op("Toggle", &ActiveToggle::Toggle);
}

void ActiveToggle::SetActive(bool active) { object().setActive(active); }

void ActiveToggle::Toggle() { object().setActive(!object().activeSelf()); }

} // namespace engine
