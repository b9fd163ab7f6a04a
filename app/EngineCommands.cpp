#include "app/EngineCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/AutomationConsole.h"

#include <SDL.h>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiSystem.h"

namespace {

bool cmdAxis(AutomationConsole::Context& c) {
    if (!c.need(2, "axis NAME VALUE|clear")) return false;
    if (c.args.size() > 2) return c.fail("axis takes 2 arguments; left over: " + c.rest(2) + " (usage: axis NAME VALUE|clear)");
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

/// A key by its place on the keyboard (a scancode name: "W" is the key left of E on every
/// layout) goes in as the keyboard's own event; any other input name ("Mouse 0") is held as
/// an override until its "up".
bool cmdKey(AutomationConsole::Context& c) {
    if (!c.need(2, "key NAME down|up")) return false;
    if (c.args.size() > 2) return c.fail("key takes 2 arguments; left over: " + c.rest(2) + " (usage: key NAME down|up)");
    const std::string& state = c.args[1];
    if (state != "down" && state != "up") return c.fail("key: '" + state + "' is not down or up");
    const SDL_Scancode code = SDL_GetScancodeFromName(c.args[0].c_str());
    if (code != SDL_SCANCODE_UNKNOWN) {
        SDL_Event e{};
        e.type = state == "down" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = state == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        engine::Input::handleEvent(e);
    } else {
        engine::Input::setKeyOverride(c.args[0], state == "down");
    }
    c.output = "key " + c.args[0] + " " + state;
    return true;
}

/// A gamepad button as the game-controller route reports it ("a", "b", "start", "back",
/// "dpup", "leftshoulder" ...: SDL's names).
bool cmdPad(AutomationConsole::Context& c) {
    if (!c.need(2, "pad BUTTON down|up")) return false;
    const std::string& state = c.args[1];
    if (state != "down" && state != "up") return c.fail("pad: '" + state + "' is not down or up");
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(c.args[0].c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return c.fail("pad: '" + c.args[0] + "' is not a pad button");
    SDL_Event e{};
    e.type = state == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = Uint8(button);
    e.cbutton.state = state == "down" ? SDL_PRESSED : SDL_RELEASED;
    engine::Input::handleEvent(e);
    c.output = "pad " + c.args[0] + " " + state;
    return true;
}

/// A gamepad axis ("leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger") at
/// VALUE in -1..1, as the device reports it (a stick's y is positive downwards).
bool cmdPadAxis(AutomationConsole::Context& c) {
    if (!c.need(2, "pad-axis NAME VALUE")) return false;
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(c.args[0].c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return c.fail("pad-axis: '" + c.args[0] + "' is not a pad axis");
    char* end = nullptr;
    const float v = std::strtof(c.args[1].c_str(), &end);
    if (end == c.args[1].c_str() || *end != '\0' || !std::isfinite(v) || v < -1 || v > 1)
        return c.fail("pad-axis: '" + c.args[1] + "' is not a number in -1..1");
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = Sint16(std::lround(std::clamp(v * 32767.0f, -32768.0f, 32767.0f)));
    engine::Input::handleEvent(e);
    c.output = "pad-axis " + c.args[0] + " = " + c.args[1];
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
    AutomationConsole::addCommand("pad", cmdPad);
    AutomationConsole::addCommand("pad-axis", cmdPadAxis);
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
    // Runs before console_ is destroyed; the handler holds a bare pointer to that console.
    engine::DebugOverlay::setConsoleHandler({});
}
