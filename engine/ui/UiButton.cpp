#include "engine/ui/UiButton.h"

#include "engine/core/ClassBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

void UiButton::describe(ClassBuilder<UiButton>& c) {
    c.fields(FIELD(interactable), FIELD(defaultFocus), FIELD(onClick), FIELD(onPress), FIELD(onRelease), FIELD(targetGraphic),
             FIELD(normalColor), FIELD(pressedColor), FIELD(disabledColor))
        .ops(OP(press), OP(hold), OP(release));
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
    // A finger lifted from a button that let go already (hidden meanwhile) releases nothing.
    if (!wasHeld && !live()) return;
    release();
    if (inside && wasHeld) press();
}

void UiButton::onDeactivate() {
    // A held button hidden under the finger lets go: hold-to-fire cannot stick.
    if (held_) {
        held_ = false;
        invokeAll(onRelease);
    }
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
