#include "app/EngineCommands.h"

#include <cmath>
#include <cstdlib>

#include "app/AutomationConsole.h"

#include "engine/input/Input.h"
#include "engine/ui/DebugOverlay.h"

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

bool cmdKey(AutomationConsole::Context& c) {
    if (!c.need(2, "key NAME down|up")) return false;
    if (c.args.size() > 2) return c.fail("key takes 2 arguments; left over: " + c.rest(2) + " (usage: key NAME down|up)");
    const std::string& state = c.args[1];
    if (state != "down" && state != "up") return c.fail("key: '" + state + "' is not down or up");
    engine::Input::setKeyOverride(c.args[0], state == "down");
    c.output = "key " + c.args[0] + " " + state;
    return true;
}

} // namespace

void registerEngineConsoleCommands() {
    AutomationConsole::addCommand("axis", cmdAxis);
    AutomationConsole::addCommand("key", cmdKey);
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
