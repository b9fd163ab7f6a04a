/*
 * Converts a finger's position into a two-axis value, with the input axes as a fallback. Pointer
 * events lead to dragTo or releaseStick, which keep held_, touchValue_ and, if drivesAxes is set,
 * the shared touch stick in step. value() picks the source, and the late frame places the knob
 * from it, so keys move the knob too.
 */
#include "engine/kits/joystick/VirtualJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRect.h"

namespace engine {

void VirtualJoystick::describe(ClassBuilder<VirtualJoystick>& c) {
    c.fields(FIELD(knob), FIELD(handleRange), FIELD(deadZone), FIELD(useKeys), FIELD(drivesAxes))
        .op(OP(releaseStick));
}

Vec2 VirtualJoystick::stickValue(Vec2 p, Vec2 center, float radius, float deadZone) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(radius > 0)) return Vec2(0, 0);
    Vec2 v = (p - center) / radius;
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Lengths above the dead zone are not rescaled: with a zone of 0.2, a length of 0.21 reads
    // 0.21, not nearly 0.
    if (!std::isfinite(len) || len <= deadZone || len == 0.0f) return Vec2(0, 0);
    // Shortens without turning: a finger 150 px right of centre on a 100 px radius gives 1.5, cut
    // to 1.
    if (len > 1.0f) v /= len;
    return v;
}

Vec2 VirtualJoystick::value() const {
    if (held_) return touchValue_;
    if (!useKeys || !live()) return Vec2(0, 0);
    Vec2 v(std::clamp(Input::axis("Horizontal"), -1.0f, 1.0f), std::clamp(Input::axis("Vertical"), -1.0f, 1.0f));
    // clamp lets a NaN through, so it is caught here.
    if (!std::isfinite(v.x)) v.x = 0;
    if (!std::isfinite(v.y)) v.y = 0;
    return v;
}

float VirtualJoystick::Horizontal() const { return value().x; }
float VirtualJoystick::Vertical() const { return value().y; }

void VirtualJoystick::dragTo(Vec2 pixelPosition) {
    const ScreenRect r = screenRectOf(object());
    const Vec2 size = r.size();
    const float radius = 0.5f * std::min(size.x, size.y);
    held_ = true;
    touchValue_ = stickValue(pixelPosition, r.center(), radius, deadZone);
    if (drivesAxes) Input::setTouchStick(touchValue_);
}

void VirtualJoystick::releaseStick() {
    // The held_ check keeps an idle stick from zeroing a touch stick value it did not set.
    if (drivesAxes && held_) Input::setTouchStick(Vec2(0, 0));
    held_ = false;
    touchValue_ = Vec2(0, 0);
}

void VirtualJoystick::onPointerDown(const UiPointerEvent& e) {
    // The newest finger takes over; moves and lifts of an earlier one no longer match touchId_ and
    // are ignored.
    touchId_ = e.touchId;
    dragTo(e.position);
}

// Every movement counts, from the first pixel: a stick has no drag threshold.
void VirtualJoystick::onPointerMove(const UiPointerEvent& e) {
    if (held_ && e.touchId == touchId_) dragTo(e.position);
}

void VirtualJoystick::onDrag(const UiPointerEvent& e) {
    if (held_ && e.touchId == touchId_) dragTo(e.position);
}

void VirtualJoystick::onPointerUp(const UiPointerEvent& e, bool) {
    if (e.touchId == touchId_) releaseStick();
}

void VirtualJoystick::onEndDrag(const UiPointerEvent& e) {
    if (e.touchId == touchId_) releaseStick();
}

// Lets go of a stick hidden in mid-drag, so the axes do not keep its last value.
void VirtualJoystick::onDeactivate() { releaseStick(); }

void VirtualJoystick::onLateFrame() {
    if (!knob) return;
    auto* knobRect = knob->component<UiRect>();
    auto* area = object().component<UiRect>();
    if (!knobRect || !area) return;
    const float radius = 0.5f * std::min(area->sizeDelta.x, area->sizeDelta.y);
    knobRect->anchoredPosition = value() * radius * handleRange;
}

} // namespace engine
