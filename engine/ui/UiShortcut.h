#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/ui/UiBinding.h"

namespace engine {

/// Runs its bindings when one of its keys goes down while it is active and enabled: the
/// keyboard and gamepad side of a screen's control (Escape or the pad's start button for a
/// skip, say), next to the on-screen button that a tap presses. Keys are input key names
/// ("Escape", "Joystick Start"), matched without regard to case. One press runs the bindings
/// once, however many of the keys went down in that frame. With `action` set and in the action
/// table (InputActions), the action's keys and pad buttons are read instead of `keys`.
class UiShortcut : public GameComponent {
public:
    std::string action; ///< e.g. "skip"; empty, or not in the table: `keys`
    std::vector<std::string> keys;
    std::vector<UiBinding> onPressed;

    static void describe(ClassBuilder<UiShortcut>& c);

    /// Runs the bindings (the console's way to press it).
    void press();
    void onFrame() override;
};

} // namespace engine
