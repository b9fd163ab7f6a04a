/*
 * Moves the object's UiRect along with the pointer and counts the drags it applied; without a
 * UiRect a drag does nothing.
 */
#include "engine/ui/UiDragMover.h"

#include "engine/core/ClassBuilder.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

void UiDragMover::onDrag(const UiPointerEvent& e) {
    UiRect* rect = object().component<UiRect>();
    if (!rect) return;
    const Canvas* canvas = rect->canvas();
    const Vec2 screen(float(Device::screenWidth()), float(Device::screenHeight()));
    const float scale = canvas ? canvas->scaleFactor(screen) : 1.0f;
    // At scale 2, 10 pixels move it 5 units.
    rect->anchoredPosition += e.delta / (scale > 0 ? scale : 1.0f);
    ++drags;
}

void UiDragMover::describe(ClassBuilder<UiDragMover>& c) { c.field(FIELD(drags)); }

} // namespace engine
