/*
 * Funnels presses and drags through setFromPointer() into setValue(), which clamps, stores, moves
 * the fill and handle anchors, then notifies the bindings and after them the listeners. onCreate()
 * takes the path without notification, so the initial value is clamped and shown silently.
 */
#include "engine/ui/UiSlider.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/ClassBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {

void UiSlider::describe(ClassBuilder<UiSlider>& c) {
    c.fields(FIELD(minValue), FIELD(maxValue), FIELD(value), FIELD(wholeNumbers), FIELD(interactable),
             FIELD(onValueChanged), FIELD(fillRect), FIELD(handleRect))
        .op(OP(setValue));
}

float UiSlider::clampValue(float v) const {
    // NaN and infinity leave the current value in place.
    if (!std::isfinite(v)) return value;
    // The ends may be given in reverse, while std::clamp needs them in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float UiSlider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

bool UiSlider::isInteractable() const { return interactable && CanvasGroup::stateAt(object()).interactable; }

void UiSlider::setValueWithoutNotify(float v) {
    value = clampValue(v);
    updateVisuals();
}

void UiSlider::setValue(float v) {
    const float next = clampValue(v);
    // Stopping here when nothing changed also ends the recursion when a listener sets the same
    // value again.
    if (next == value) return;
    value = next;
    updateVisuals();
    std::ostringstream text;
    text << value;
    invokeAll(onValueChanged, text.str());
    // Iterating over a copy lets a listener add another one, which first runs at the next change.
    const auto listeners = listeners_;
    for (const auto& f : listeners) f(value);
}

void UiSlider::onCreate() { setValueWithoutNotify(value); }

void UiSlider::updateVisuals() {
    const float t = normalizedValue();
    if (SceneObject* f = fillRect.get())
        if (auto* r = f->component<UiRect>()) r->anchorMax.x = t;
    if (SceneObject* h = handleRect.get())
        if (auto* r = h->component<UiRect>()) r->anchorMin.x = r->anchorMax.x = t;
}

void UiSlider::setFromPointer(Vec2 position) {
    const ScreenRect r = screenRectOf(object());
    const float w = r.size().x;
    if (w <= 0) return;
    const float t = std::clamp((position.x - r.min.x) / w, 0.0f, 1.0f);
    // With values 0 to 10 and a rectangle from x 100 to 300, a pointer at 150 gives 2.5.
    setValue(minValue + (maxValue - minValue) * t);
}

void UiSlider::onPointerDown(const UiPointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

void UiSlider::onDrag(const UiPointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

} // namespace engine
