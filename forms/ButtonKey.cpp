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

void ButtonKey::describe(ClassBuilder<ButtonKey>& c) { c.field(FIELD(key)); }

void ButtonKey::onFrame() {
    if (key.empty() || !Input::keyPressed(key)) return;
    const uint64_t stamp = world().frame() + 1;
    if (lastPressFrame == stamp && lastPressWorld == &world()) return; // another keyed button took this frame
    auto* button = object().component<UiButton>();
    if (!button || !button->isInteractable()) return;
    lastPressFrame = stamp;
    lastPressWorld = &world();
    button->press();
}
