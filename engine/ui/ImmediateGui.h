#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

/// Calls for onImmediateGui(): drawn this frame only, on top of the UI, with Dear ImGui.
/// Positions and sizes are screen pixels from the top-left corner. Headless (no GUI frame
/// open) every call does nothing.
class ImmediateGui {
public:
    /// Text in a rectangle, upper-left aligned, clipped to the rectangle unless `clip` is
    /// false (then it overflows downwards, wrapped at the rectangle's width).
    static void label(Vec2 position, Vec2 size, std::string_view text, int fontSize, Color color, bool clip = true);
    /// A filled rectangle (placeholders, bars).
    static void rect(Vec2 position, Vec2 size, Color color);
    /// A straight line from `a` to `b`, `thickness` pixels wide.
    static void line(Vec2 a, Vec2 b, Color color, float thickness = 2.0f);
    /// The outline of a circle of `radius` pixels around `centre`.
    static void circle(Vec2 centre, float radius, Color color, float thickness = 2.0f);
    /// True while the GUI system has a frame open (inside its onImmediateGui pass).
    static bool active();
};

} // namespace engine
