#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameComponent.h"

namespace engine {

/// Writes what an action is bound to into the UiText on its object: the action's key, or
/// its pad button's glyph with `pad` (InputActions::keyLabel / padLabel). A button's key cap
/// so shows the player's own binding, and follows a rebinding at once. An action without a
/// binding (or none named) leaves the text as the content wrote it.
///
/// The cap shows for the device the player used last (Input::lastSource): a key cap after a
/// key or a mouse button, a pad cap after the pad, neither after a touch, both before any
/// input. The text and the image of the object above it (the cap) are enabled or disabled.
class ActionLabel : public GameComponent {
public:
    std::string action;
    bool pad = false;
    bool followDevice = true; ///< off: always shown (a table of the controls)

    static void describe(ClassBuilder<ActionLabel>& c);
    void onActivate() override;
    void onFrame() override;

private:
    void write();
    void show(bool shown);
    uint64_t written_ = 0; ///< the bindings' revision last written (0: never)
    int shown_ = -1;       ///< whether the cap is shown (-1: not yet set)
};

} // namespace engine
