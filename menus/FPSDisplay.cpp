#include "menus/FPSDisplay.h"

#include "engine/core/GameTime.h"
#include "engine/core/StaticState.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/ImmediateGui.h"
#include "menus/MenuRules.h"

using namespace engine;

bool FPSDisplay::shown = false;

namespace {
uint64_t toggledFrame = ~uint64_t(0); ///< the frame of the last toggle: one per key press

const bool registered = [] {
    StaticState::onReset([] {
        FPSDisplay::shown = false;
        toggledFrame = ~uint64_t(0);
    });
    return true;
}();
} // namespace

void FPSDisplay::describe(ClassBuilder<FPSDisplay>& c) {}

FPSDisplay::Style FPSDisplay::styleFor(int screenHeight) { return {(2 * screenHeight) / 20, (2 * screenHeight) / 100}; }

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
    const auto text = menurules::fpsText(deltaTime, buffer, sizeof buffer);
    // The font is taller than the rectangle (72 px in 14 px on a 720-pixel screen): the line
    // overflows it rather than being cut to its top.
    ImmediateGui::label(Vec2(0, 0), Vec2(float(w), float(style.rectHeight)), text, style.fontSize, Color(1, 1, 1, 1),
                        false);
}
