#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// A binding target that shows or hides the object it sits on, so that scene data can wire a
/// button to open or close a panel: {"target": "#settings", "component": "ActiveToggle",
/// "operation": "SetActive", "argument": "false"}. Its operations run on an inactive object
/// too (that is how a hidden panel is opened).
class ActiveToggle : public GameComponent {
public:
    static void describe(ClassBuilder<ActiveToggle>& c);

    void SetActive(bool active);
    void Toggle();
};

} // namespace engine
