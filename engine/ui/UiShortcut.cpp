/*
 * Polls its input once a frame and runs the bindings on a press.
 */
#include "engine/ui/UiShortcut.h"
#include "engine/core/ClassBuilder.h"

#include "engine/input/Input.h"
#include "engine/input/InputActions.h"

namespace engine {

void UiShortcut::describe(ClassBuilder<UiShortcut>& c) {
    c.field("action", &UiShortcut::action).field("keys", &UiShortcut::keys).field("onPressed", &UiShortcut::onPressed).op("press", &UiShortcut::press);
}

void UiShortcut::press() { invokeAll(onPressed); }

void UiShortcut::onFrame() {
    if (!action.empty() && InputActions::find(action)) {
        if (InputActions::pressed(action)) press();
        // Returns even without a press, so `keys` stay silent while the table holds the action.
        return;
    }
    for (const auto& key : keys)
        if (Input::keyPressed(key)) {
            // Stops at the first key found, which keeps it to one run per frame.
            press();
            return;
        }
}

} // namespace engine
