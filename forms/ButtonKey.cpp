/*
 * Turns key and gamepad presses into presses of the UiButton on the same object, either as single
 * clicks or, in hold mode, as a hold and release pair. Click mode shares a frame stamp and a world
 * pointer between instances, so the first component to press in a frame shuts out the rest.
 */
#include "forms/ButtonKey.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameStatic.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"

using namespace engine;

namespace {
/// The world frame (+1) in which a keyed button was last pressed; 0 for none.
GameStatic<uint64_t> lastPressFrame{0};
GameStatic<const World*> lastPressWorld{nullptr};
} // namespace

void ButtonKey::describe(ClassBuilder<ButtonKey>& c) { c.fields(FIELD(key), FIELD(padKey), FIELD(hold)); }

bool ButtonKey::pressedNow() const {
    return (!key.empty() && Input::keyPressed(key)) || (!padKey.empty() && Input::keyPressed(padKey));
}

bool ButtonKey::down() const {
    return (!key.empty() && Input::keyHeld(key)) || (!padKey.empty() && Input::keyHeld(padKey));
}

// A button still held is let go here, so that it does not stay down once its object is inactive.
void ButtonKey::onDeactivate() {
    if (!holding_) return;
    holding_ = false;
    if (auto* button = object().component<UiButton>()) button->release();
}

void ButtonKey::onFrame() {
    if (hold) {
        auto* button = object().component<UiButton>();
        if (!button) return;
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
    // Frame 0 gives stamp 1, so it cannot match the initial 0.
    const uint64_t stamp = world().frame() + 1;
    if (lastPressFrame == stamp && lastPressWorld == &world()) return; // another keyed button took this frame
    auto* button = object().component<UiButton>();
    // Returning before the stamp is written leaves the frame free for another keyed button.
    if (!button || !button->isInteractable()) return;
    lastPressFrame = stamp;
    lastPressWorld = &world();
    button->press();
}
