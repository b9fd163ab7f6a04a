#include "menus/services/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/GameStatic.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/ImmediateGui.h"

using namespace engine;

GameStatic<bool> FPSDisplay::shown{false};

namespace {
GameStatic<uint64_t> toggledFrame{~uint64_t(0)}; ///< the frame of the last toggle: one per key press
} // namespace

void FPSDisplay::describe(ClassBuilder<FPSDisplay>& c) {}

FPSDisplay::Style FPSDisplay::styleFor(int screenHeight) { return {(2 * screenHeight) / 20, (2 * screenHeight) / 100}; }

std::string_view FPSDisplay::text(float deltaTime, char* out, size_t size) {
    if (size == 0) return {};
    const double ms = double(deltaTime) * 1000.0;
    const double fps = 1.0 / double(deltaTime);
    const int n = std::isfinite(fps) ? std::snprintf(out, size, "%.1f ms (%.0f fps)", ms, fps)
                                     : std::snprintf(out, size, "%.1f ms (inf fps)", ms);
    if (n < 0) return {};
    return std::string_view(out, std::min(size - 1, size_t(n)));
}

void FPSDisplay::onFrame() {
    deltaTime += (GameTime::frameTime() - deltaTime) * 0.1f;
    // Once per frame, however many displays a scene holds.
    if (Input::keyPressed("F2") && toggledFrame != GameTime::frameCount()) {
        toggledFrame = GameTime::frameCount();
        shown = !shown;
    }
}

void FPSDisplay::onImmediateGui() {
    if (!shown) return;
    const int w = Device::screenWidth();
    const int h = Device::screenHeight();
    const Style style = styleFor(h);
    char buffer[64];
    const auto line = text(deltaTime, buffer, sizeof buffer);
    // The font is taller than the rectangle (72 px in 14 px on a 720-pixel screen): the line
    // overflows it rather than being cut to its top.
    ImmediateGui::label(Vec2(0, 0), Vec2(float(w), float(style.rectHeight)), line, style.fontSize, Color(1, 1, 1, 1),
                        false);
}
