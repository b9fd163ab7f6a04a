#include "engine/ui/UiButton.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

void UiButton::describe(ClassBuilder<UiButton>& c) {
    c.field("interactable", &UiButton::interactable)
        .field("onClick", &UiButton::onClick)
        .field("onPress", &UiButton::onPress)
        .field("onRelease", &UiButton::onRelease)
        .field("targetGraphic", &UiButton::targetGraphic)
        .field("normalColor", &UiButton::normalColor)
        .field("pressedColor", &UiButton::pressedColor)
        .field("disabledColor", &UiButton::disabledColor)
        .op("press", &UiButton::press)
        .op("hold", &UiButton::hold)
        .op("release", &UiButton::release);
}

bool UiButton::isInteractable() const { return interactable && CanvasGroup::stateAt(object()).interactable; }

void UiButton::press() {
    if (!isInteractable()) return;
    invokeAll(onClick);
    const auto listeners = clickListeners_;
    for (const auto& f : listeners) f();
}

void UiButton::hold() {
    if (!isInteractable()) return;
    held_ = true;
    invokeAll(onPress);
}

void UiButton::release() {
    // A held button always lets go, even if it became non-interactable meanwhile, so that
    // hold-to-fire cannot stick.
    if (!held_ && !isInteractable()) return;
    held_ = false;
    invokeAll(onRelease);
}

void UiButton::onPointerDown(const UiPointerEvent&) { hold(); }

void UiButton::onPointerUp(const UiPointerEvent&, bool inside) {
    const bool wasHeld = held_;
    release();
    if (inside && wasHeld) press();
}

void UiButton::onDeactivate() {
    held_ = false;
    if (UiGraphic* g = graphic()) g->setTint(Color(1, 1, 1, 1));
}

UiGraphic* UiButton::graphic() const {
    if (SceneObject* t = targetGraphic.get()) return t->component<UiGraphic>();
    return object().component<UiGraphic>();
}

void UiButton::onLateFrame() {
    if (UiGraphic* g = graphic()) g->setTint(!isInteractable() ? disabledColor : held_ ? pressedColor : normalColor);
}

} // namespace engine
