#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/ui/UiPointer.h"

namespace engine {

/// An on-screen stick. A finger that goes down inside the element's rectangle takes the
/// stick; dragging sets the two axes from the finger's offset to the rectangle's centre,
/// as a fraction of its inner radius (each in -1..1, the vector at most 1 long). Lifting the
/// finger sets both back to exactly 0. With no finger on it, the keyboard arrows, WASD and a
/// gamepad's left stick drive it through the "Horizontal" and "Vertical" input axes.
/// With `drivesAxes` set it works the other way round too: while a finger holds it, those axes
/// read its value, so code that reads the axes walks with the on-screen stick.
class VirtualJoystick : public GameComponent, public UiPointerReceiver {
public:
    Ref<SceneObject> knob;     ///< optional UI element moved to show the stick (anchored at the centre)
    float handleRange = 1.0f;  ///< how far the knob travels, as a fraction of the radius
    float deadZone = 0.0f;     ///< stick lengths below this read as 0 (fraction of the radius)
    bool useKeys = true;       ///< also read the keyboard and gamepad axes when untouched
    bool drivesAxes = false;   ///< while held, its value is the "Horizontal" / "Vertical" input axes

    static void describe(ClassBuilder<VirtualJoystick>& c);

    /// -1 (left) .. 1 (right); exactly 0 when released.
    float Horizontal() const;
    /// -1 (down / back) .. 1 (up / forward); exactly 0 when released.
    float Vertical() const;
    Vec2 value() const;
    bool touched() const { return held_; }

    /// Sets the stick as a finger at this pixel position would (tests, tools).
    void dragTo(Vec2 pixelPosition);
    void releaseStick();

    void onPointerDown(const UiPointerEvent& e) override;
    void onPointerUp(const UiPointerEvent& e, bool inside) override;
    void onPointerMove(const UiPointerEvent& e) override;
    void onDrag(const UiPointerEvent& e) override;
    void onEndDrag(const UiPointerEvent& e) override;
    void onDeactivate() override;
    void onLateFrame() override;

    /// The stick value of a finger at `p` on a stick whose area is centred on `center` with
    /// inner radius `radius` (pixels): clamped to the unit disc, small lengths cut to 0.
    static Vec2 stickValue(Vec2 p, Vec2 center, float radius, float deadZone);

private:
    bool held_ = false;
    int touchId_ = 0;
    Vec2 touchValue_{0, 0};
};

} // namespace engine
