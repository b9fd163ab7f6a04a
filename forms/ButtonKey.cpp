/*
 * Turns keys and pad buttons into presses of the on-screen button on the same object. In click
 * mode the work takes two passes: onFrame enters a candidate into statics shared by all instances,
 * and the first onLateFrame of that frame presses the winner. In hold mode onFrame presses and
 * releases its own button directly and takes no part in the choice.
 */
#include "forms/ButtonKey.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameStatic.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/UiButton.h"

using namespace engine;

namespace {
/// This frame's choice: the world frame (+1) it belongs to (0 for none), the keyed button of
/// the highest priority whose key went down so far, and whether it has been pressed.
GameStatic<uint64_t> chosenFrame{0};
GameStatic<const World*> chosenWorld{nullptr};
GameStatic<Ref<GameComponent>> chosen;
GameStatic<int> chosenPriority{0};
GameStatic<bool> chosenPressed{false};
} // namespace

void ButtonKey::describe(ClassBuilder<ButtonKey>& c) {
    c.fields(FIELD(action), FIELD(key), FIELD(padKey), FIELD(hold), FIELD(priority));
}

bool ButtonKey::pressedNow() const {
    if (!action.empty()) return InputActions::pressed(action);
    return (!key.empty() && Input::keyPressed(key)) || (!padKey.empty() && Input::keyPressed(padKey));
}

bool ButtonKey::down() const {
    if (!action.empty()) return InputActions::held(action);
    return (!key.empty() && Input::keyHeld(key)) || (!padKey.empty() && Input::keyHeld(padKey));
}

void ButtonKey::onDeactivate() {
    // Without a running hold the button's release bindings do not run.
    if (!holding_) return;
    holding_ = false;
    if (auto* button = object().component<UiButton>()) button->release();
}

void ButtonKey::onFrame() {
    if (hold) {
        auto* button = object().component<UiButton>();
        if (!button) return;
        // Tests the key's level, not its edge, so a key already down starts the hold once the
        // button becomes interactable.
        if (!holding_ && down() && button->isInteractable()) {
            holding_ = true;
            button->hold();
        } else if (holding_ && !down()) {
            holding_ = false;
            button->release();
        }
        return;
    }
    if (!pressedNow()) return;
    auto* button = object().component<UiButton>();
    if (!button || !button->isInteractable()) return;
    const uint64_t stamp = world().frame() + 1;
    const bool fresh = chosenFrame != stamp || chosenWorld != &world();
    // A tie keeps the earlier entry: priorities 0, 5, 5 in frame order leave the second button
    // chosen.
    if (!fresh && (chosenPressed || priority <= chosenPriority)) return;
    chosenFrame = stamp;
    chosenWorld = &world();
    chosen = Ref<GameComponent>(this);
    chosenPriority = priority;
    chosenPressed = false;
}

void ButtonKey::onLateFrame() {
    // The first keyed button to reach its late frame presses this frame's choice.
    if (chosenPressed || chosenFrame != world().frame() + 1 || chosenWorld != &world()) return;
    // Set before the checks below, so a winner that is gone or no longer interactable uses up the
    // frame and no runner-up is pressed.
    chosenPressed = true;
    auto* keyed = dynamic_cast<ButtonKey*>(chosen.value().get());
    if (!keyed) return;
    auto* button = keyed->object().component<UiButton>();
    if (button && button->isInteractable()) button->press();
}
