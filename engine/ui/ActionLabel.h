#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameComponent.h"

namespace engine {

/// Writes what an action is bound to into the UiText on its object: the action's key, or
/// its pad button's glyph with `pad` (InputActions::keyLabel / padLabel). A button's key cap
/// so shows the player's own binding, and follows a rebinding at once. An action without a
/// binding leaves the text as the content wrote it.
class ActionLabel : public GameComponent {
public:
    std::string action;
    bool pad = false;

    static void describe(ClassBuilder<ActionLabel>& c);
    void onActivate() override;
    void onFrame() override;

private:
    void write();
    uint64_t written_ = 0; ///< the bindings' revision last written (0: never)
};

} // namespace engine
