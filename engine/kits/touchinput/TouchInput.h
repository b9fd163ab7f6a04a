#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class World;

/// The look input of a phone held in landscape: the "Mouse X" and "Mouse Y" axes from a
/// finger dragged on the right half of the screen, the left half being the movement stick's.
/// The mouse (moved or dragged anywhere) and a gamepad's right stick look too, as in the
/// plain input axes; a finger that began on the left half or on the UI never does, however
/// far it wanders. The pointer can be hidden while the game is played with it, and comes
/// back when the scene changes.
///
/// Values are those of Input::axis (pixels this frame x Input::kPointerAxisScale, plus the
/// stick's -1..1); a console override of the axis wins, as it does there.
class TouchInput {
public:
    /// "Mouse X" or "Mouse Y" (any other name reads as the plain input axis).
    static float axis(std::string_view name);
    /// Shows or hides the pointer over the window.
    static void setCursorVisible(bool visible);
    static bool cursorVisible();

    /// True when a finger that began at this pixel position (bottom-left origin) looks
    /// around: the right half of a screen of this width, its middle column included.
    static bool looksFrom(Vec2 pixelPosition, float screenWidth);

    /// Notes where this frame's new fingers began. The kit's system calls it every frame;
    /// axis() calls it too, so a finger is placed in the frame it goes down.
    static void sync();
    /// Forgets the fingers and shows the pointer (a new scene, a test).
    static void reset();
    /// Adds the system that keeps the fingers' starts and restores the pointer on a scene change.
    static void install(World& world);
};

} // namespace engine
