#include "app/EngineCommands.h"

#include <cmath>
#include <cstdlib>

#include "app/AutomationConsole.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiSystem.h"

namespace {

bool cmdAxis(AutomationConsole::Context& c) {
    if (!c.need(2, "axis NAME VALUE|clear")) return false;
    const std::string& name = c.args[0];
    const std::string& value = c.args[1];
    if (value == "clear") {
        engine::Input::clearAxisOverride(name);
        c.output = "axis " + name + " cleared";
        return true;
    }
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(v))
        return c.fail("axis: '" + value + "' is not a number");
    engine::Input::setAxisOverride(name, v);
    c.output = "axis " + name + " = " + value;
    return true;
}

bool cmdKey(AutomationConsole::Context& c) {
    if (!c.need(2, "key NAME down|up")) return false;
    const std::string& state = c.args[1];
    if (state != "down" && state != "up") return c.fail("key: '" + state + "' is not down or up");
    engine::Input::setKeyOverride(c.args[0], state == "down");
    c.output = "key " + c.args[0] + " " + state;
    return true;
}

/// A finger down and up at a screen pixel (x right, y down from the top-left corner, as a
/// device reports it), through the UI's own hit testing in the next frame: whatever lies on
/// top there takes it, as it would take a player's tap. The output names what that is.
bool cmdTap(AutomationConsole::Context& c) {
    if (!c.need(2, "tap X Y")) return false;
    float xy[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        char* end = nullptr;
        xy[i] = std::strtof(c.args[size_t(i)].c_str(), &end);
        if (end == c.args[size_t(i)].c_str() || *end != '\0' || !std::isfinite(xy[i]))
            return c.fail("tap: '" + c.args[size_t(i)] + "' is not a number");
    }
    const engine::Vec2 screen = engine::Input::screenSize();
    if (xy[0] < 0 || xy[1] < 0 || xy[0] >= screen.x || xy[1] >= screen.y)
        return c.fail("tap: " + c.args[0] + " " + c.args[1] + " is off the " + std::to_string(int(screen.x)) + " x " +
                      std::to_string(int(screen.y)) + " screen");
    const engine::Vec2 pixel(xy[0], screen.y - xy[1]); // the UI counts y up from the bottom
    // Touch ids of their own, so that a tap never ends a finger the player holds, and two
    // taps in one frame are two fingers.
    static int nextTap = 0;
    const int id = 900 + (nextTap++ % 64);
    engine::Input::injectTouch(id, pixel, engine::TouchPhase::Began);
    engine::Input::injectTouch(id, pixel, engine::TouchPhase::Ended);
    c.output = "tap " + c.args[0] + " " + c.args[1] + ": ";
    const auto hit = engine::UiSystem::hitTest(c.world, pixel);
    if (!hit) {
        c.output += "no UI element; the game takes it";
        return true;
    }
    engine::SceneObject& top = hit->graphic->object();
    engine::GameComponent* receiver = engine::UiSystem::receiverFor(top);
    c.output += receiver ? receiver->object().path() : top.path() + " (takes it and answers nothing)";
    return true;
}

} // namespace

void registerEngineConsoleCommands() {
    AutomationConsole::addCommand("axis", cmdAxis);
    AutomationConsole::addCommand("key", cmdKey);
    AutomationConsole::addCommand("tap", cmdTap);
}

OverlayConsoleLink::OverlayConsoleLink(engine::World& world, Platform* platform)
    : console_(std::make_unique<AutomationConsole>(world, platform)) {
    AutomationConsole* console = console_.get();
    engine::DebugOverlay::setConsoleHandler([console](const std::string& line) {
        std::string output;
        const bool ok = console->execute(line, output);
        return ok ? output : "error: " + output;
    });
}

OverlayConsoleLink::~OverlayConsoleLink() {
    engine::DebugOverlay::setConsoleHandler({});
}
