#pragma once
#include "engine/core/Math.h"

namespace engine {

/// A pointer (touch or mouse) event delivered to a UI element. Pixels, bottom-left origin.
struct UiPointerEvent {
    int touchId = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};   ///< movement since the last event of this pointer (pixels)
};

/// Implemented by components that take pointer events on a UI element (buttons, sliders,
/// drag surfaces). A touch goes to the topmost element under it; the event then climbs from
/// that element's object to the nearest ancestor with a receiver. Drag events go to the
/// receiver that took the press.
class UiPointerReceiver {
public:
    virtual ~UiPointerReceiver() = default;
    virtual void onPointerDown(const UiPointerEvent& e) {}
    /// The pointer was lifted; `inside` when still over the element.
    virtual void onPointerUp(const UiPointerEvent& e, bool inside) {}
    /// Every movement of a pointer that went down on this receiver, drag or not (sticks).
    virtual void onPointerMove(const UiPointerEvent& e) {}
    virtual void onBeginDrag(const UiPointerEvent& e) {}
    virtual void onDrag(const UiPointerEvent& e) {}
    virtual void onEndDrag(const UiPointerEvent& e) {}
    /// False makes the element take the touch without reacting (a disabled button).
    virtual bool acceptsPointer() const { return true; }
};

} // namespace engine
