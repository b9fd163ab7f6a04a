/*
 * Adds console commands that report an object's place, check it, print a component's field, or
 * hold a script until an object is active or not. Each handler checks the argument count before it
 * indexes args; where and print leave their answer in output, and problems go through fail. The
 * lookup and number helpers report their own failure, so a handler just returns false after them.
 */
#include "app/WorldCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutomationConsole.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using engine::GameComponent;
using engine::SceneObject;
using Context = AutomationConsole::Context;

namespace {

SceneObject* needObject(Context& c, const std::string& path) {
    SceneObject* o = c.console.findObject(path);
    if (!o) c.fail("no object at " + path);
    return o;
}

// Accepts the text only if strtod uses all of it and the result is finite: "1.5" passes, while
// "1.5m", "inf" and an empty string do not. out is overwritten even on failure.
bool number(Context& c, const std::string& text, const char* what, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(out)) {
        c.fail(std::string(what) + ": '" + text + "' is not a number");
        return false;
    }
    return true;
}

std::string fixed(double v) {
    char buf[32];
    // Values that would round to zero become plain 0.0 first, so -0.004 prints as "0.00" and not
    // "-0.00".
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    return buf;
}

/// Degrees about y, 0 looking along +z, 90 along +x, in 0..360.
double yawOf(const SceneObject& o) {
    const engine::Vec3 f = o.forward();
    // x comes first so that the angle starts at +z: a forward of (-1, 0, 0) gives -90, which the
    // next line turns into 270.
    double yaw = std::atan2(double(f.x), double(f.z)) * 180.0 / 3.14159265358979323846;
    if (yaw < 0) yaw += 360.0;
    return yaw;
}

std::string placeText(const SceneObject& o) {
    const engine::Vec3 p = o.position();
    return fixed(p.x) + " " + fixed(p.y) + " " + fixed(p.z) + " " + fixed(yawOf(o));
}

bool cmdWhere(Context& c) {
    if (!c.need(1, "where PATH")) return false;
    SceneObject* o = needObject(c, c.args[0]);
    if (!o) return false;
    c.output = placeText(*o);
    return true;
}

bool cmdExpectNear(Context& c) {
    if (!c.need(5, "expect-near PATH X Y Z RADIUS")) return false;
    double x, y, z, r;
    if (!number(c, c.args[1], "X", x) || !number(c, c.args[2], "Y", y) || !number(c, c.args[3], "Z", z) ||
        !number(c, c.args[4], "RADIUS", r))
        return false;
    if (r < 0) return c.fail("RADIUS: '" + c.args[4] + "' is below 0");
    SceneObject* o = needObject(c, c.args[0]);
    if (!o) return false;
    const engine::Vec3 p = o->position();
    const double d = std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + (p.z - z) * (p.z - z));
    // The edge counts as near: an object at (3, 0, 4) passes for the origin with RADIUS 5.
    if (d <= r) return true;
    return c.fail("expected " + c.args[0] + " within " + c.args[4] + " m of (" + c.args[1] + ", " + c.args[2] + ", " +
                  c.args[3] + "), found it at (" + fixed(p.x) + ", " + fixed(p.y) + ", " + fixed(p.z) + "), " +
                  fixed(d) + " m away");
}

bool cmdPrint(Context& c) {
    if (!c.need(3, "print PATH COMPONENT FIELD")) return false;
    const std::string& cls = c.args[1];
    if (!engine::ComponentRegistry::get().find(cls)) return c.fail("no component class " + cls);
    GameComponent* comp = nullptr;
    if (c.args[0] == "*") {
        comp = c.world.findFirstByClass(cls);
        if (!comp) return c.fail("no active " + cls + " in the scene");
    } else {
        SceneObject* o = needObject(c, c.args[0]);
        if (!o) return false;
        comp = o->componentByClass(cls);
        if (!comp) return c.fail("no " + cls + " on " + c.args[0]);
    }
    const engine::FieldInfo* field = comp->classInfo() ? comp->classInfo()->field(c.args[2]) : nullptr;
    if (!field) return c.fail("no field " + c.args[2] + " on " + cls);
    // An indent of -1 keeps the value on one line, and replace substitutes a character for invalid
    // UTF-8 where dump would otherwise throw.
    c.output = field->encode(*comp).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return true;
}

bool cmdWaitUntil(Context& c) {
    if (!c.need(3, "wait-until PATH true|false SECONDS")) return false;
    if (c.args[1] != "true" && c.args[1] != "false")
        return c.fail("wait-until: '" + c.args[1] + "' is not true or false");
    double s = 0;
    if (!number(c, c.args[2], "SECONDS", s)) return false;
    if (s < 0) return c.fail("SECONDS: '" + c.args[2] + "' is below 0");
    if (!c.console.scripting()) return c.fail("wait-until only runs in scripts");
    const bool wanted = c.args[1] == "true";
    AutomationConsole& console = c.console;
    // The condition can run after this command has returned, so it holds its own copy of the path;
    // the console is held by reference and must outlive the wait.
    const std::string path = c.args[0];
    // The object may come and go while the script waits: it is looked up at every frame.
    c.console.waitUntil(
        [&console, path, wanted] {
            SceneObject* o = console.findObject(path);
            // A missing object counts as inactive, so waiting for false also ends when the object
            // is gone.
            return (o && o->activeInScene()) == wanted;
        },
        s);
    return true;
}

} // namespace

void registerWorldConsoleCommands() {
    AutomationConsole::addCommand("where", cmdWhere);
    // The expect- prefix is what makes a replay skip this command.
    AutomationConsole::addCommand("expect-near", cmdExpectNear);
    AutomationConsole::addCommand("print", cmdPrint);
    AutomationConsole::addCommand("wait-until", cmdWaitUntil);
}
