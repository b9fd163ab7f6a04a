/*
 * Plays a script of text commands against a game world, or runs one typed line at once. load()
 * resets the run and splits the text into numbered lines; step() feeds them to runLine() until one
 * waits, fails or quits or none are left, and the caller ticks the world between steps. runLine()
 * tokenizes a line, looks up its command, checks the argument count and calls it with a Context
 * borrowing the line's data. Commands answer with a bool and output text, and hold a script
 * through the wait state that step() polls. Added commands and the line observer are shared by all
 * consoles; script state belongs to one.
 */
#include "app/AutomationConsole.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "app/Platform.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"

using engine::GameComponent;
using engine::SceneObject;
using engine::SettingsStore;
using Json = nlohmann::json;
using Context = AutomationConsole::Context;

namespace {

// --- parsing ---------------------------------------------------------------------------------

struct Tokens {
    // Grows in step with offsets: offsets[i] is where words[i] starts.
    std::vector<std::string> words;
    std::vector<size_t> offsets; ///< where each word starts in the line
    // Empty when the line could be split; runLine() refuses the line otherwise.
    std::string error;
};

/// Splits on blanks; "double quotes" keep spaces, with \" and \\ inside.
Tokens tokenize(std::string_view line) {
    Tokens t;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Trailing blanks end here; without this check they would add an empty last word.
        if (i >= line.size()) break;
        // Taken before the opening quote is skipped, so Context::rest() can still see that the
        // word was quoted.
        t.offsets.push_back(i);
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Inside quotes a backslash makes the next character literal, whatever it is: \n
                // gives a plain n. A backslash that ends the line is kept as itself.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    // The closing quote ends the word even with no blank after it: "a"b gives the
                    // two words a and b. A quote in the middle of an unquoted word is an ordinary
                    // character.
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) t.error = "unterminated quote";
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // Pushed even when empty, so "" counts as an argument.
        t.words.push_back(std::move(word));
    }
    return t;
}

// Strips the same blanks that tokenize() splits on. The result is a view into the caller's text
// and lives no longer than that.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool parseInt(std::string_view s, int32_t& out) {
    // std::from_chars does not accept a leading plus sign, so one is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used: 12x stops at the x and is refused, and 2147483648 fails as out
    // of range.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseFloat(std::string_view s, double& out) {
    // strtod needs a terminated string, which a view does not promise.
    std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Refuses leftover characters, and also inf, nan and overflowing text such as 1e999, which
    // strtod itself accepts.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

bool parseBool(std::string_view s, bool& out) {
    if (s == "true") out = true;
    else if (s == "false") out = false;
    else return false;
    return true;
}

// The tolerance is absolute up to size 1 and relative above it: 1000 and 1000.05 match (the limit
// is about 0.1), while 0 and 0.0002 do not (the limit is 0.0001).
bool near(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

/// Field values against the expected JSON: numbers within a tolerance, the rest exactly.
bool sameJson(const Json& expected, const Json& found) {
    // Compared as doubles, so an expected 1 matches a field encoded as 1.0.
    if (expected.is_number() && found.is_number()) return near(expected.get<double>(), found.get<double>());
    if (expected.is_array() && found.is_array()) {
        if (expected.size() != found.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!sameJson(expected[i], found[i])) return false;
        return true;
    }
    if (expected.is_object() && found.is_object()) {
        // Equal sizes, plus each expected key being found, mean that the two key sets are the
        // same.
        if (expected.size() != found.size()) return false;
        for (const auto& [k, v] : expected.items())
            if (!found.contains(k) || !sameJson(v, found[k])) return false;
        return true;
    }
    // Reached by strings, bools, nulls and mixed kinds: a number does not equal a string holding
    // its digits.
    return expected == found;
}

// With the replace handler, invalid UTF-8 in a stored string or a field is substituted; the
// default handler would make dump() throw.
std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// --- commands --------------------------------------------------------------------------------

std::map<std::string, AutomationConsole::Command, std::less<>>& added() {
    // Built on first use, so addCommand() also works during static initialization. std::less<>
    // allows lookups by string_view without making a string.
    static std::map<std::string, AutomationConsole::Command, std::less<>> m;
    return m;
}

// A null result means the failure text is already in c.output, so callers just return false.
SceneObject* needObject(Context& c, std::string_view path) {
    SceneObject* o = c.console.findObject(path);
    if (!o) c.fail("no object at " + std::string(path));
    return o;
}

GameComponent* needComponent(Context& c, std::string_view path, std::string_view cls) {
    // The class name is checked first, so a misspelled class is reported as such and not as a
    // component absent from the object.
    if (!engine::ComponentRegistry::get().find(cls)) {
        c.fail("no component class " + std::string(cls));
        return nullptr;
    }
    if (path == "*") {
        GameComponent* comp = c.world.findFirstByClass(cls);
        if (!comp) c.fail("no active " + std::string(cls) + " in the scene");
        return comp;
    }
    SceneObject* o = needObject(c, path);
    if (!o) return nullptr;
    GameComponent* comp = o->componentByClass(cls);
    if (!comp) c.fail("no " + std::string(cls) + " on " + std::string(path));
    return comp;
}

/// Calls `op` with a checked argument. A missing reference inside the operation is the
/// game's own business (logged by the guard; the steps done stay done): the line succeeds.
bool callChecked(Context& c, GameComponent& comp, std::string_view opName, const std::string& arg, bool hasArg) {
    const engine::OpInfo* op = comp.classInfo() ? comp.classInfo()->op(opName) : nullptr;
    if (!op)
        return c.fail("no operation " + std::string(opName) + " on " + std::string(comp.className()) + " of " +
                      comp.object().path());
    engine::OpArg a;
    if (hasArg) a = engine::OpArg(arg);
    // An operation that declares no argument type skips these checks, and any text given is passed
    // along with the call.
    if (!op->argType.empty()) {
        if (!hasArg) return c.fail(std::string(opName) + " takes a " + op->argType + " argument");
        try {
            // Run ahead of the call so that an exception from the conversion fails the line before
            // the operation starts.
            if (op->argType == "int") engine::detail::parseIntArg(a);
            else if (op->argType == "float") engine::detail::parseFloatArg(a);
            else if (op->argType == "bool") engine::detail::parseBoolArg(a);
        } catch (const std::exception& e) {
            return c.fail(std::string(opName) + ": " + e.what());
        }
        if (op->argType == "object") {
            // The path becomes an object pointer here, by the same lookup that commands use for
            // their PATH.
            a.object = c.console.findObject(arg);
            if (!a.object) return c.fail("no object at " + arg);
        }
    }
    if (!engine::callOperation(comp, opName, a)) c.output = std::string(opName) + " stopped early (see the log)";
    return true;
}

// Serves press, hold and release alike: the command word itself is the operation name, and the
// first component of the object that has such an operation gets the call.
bool cmdButton(Context& c) {
    if (!c.need(1, c.command + " PATH")) return false;
    SceneObject* o = needObject(c, c.args[0]);
    if (!o) return false;
    for (auto& comp : o->allComponents())
        if (comp->classInfo() && comp->classInfo()->op(c.command)) return callChecked(c, *comp, c.command, "", false);
    return c.fail("nothing at " + c.args[0] + " has a " + c.command + " operation");
}

bool cmdWait(Context& c) {
    if (!c.need(1, "wait SECONDS")) return false;
    double s = 0;
    if (!parseFloat(c.args[0], s) || s < 0) return c.fail("wait: '" + c.args[0] + "' is not a number of seconds");
    // scripting() is true only while step() runs lines. A wait set by a line run through execute()
    // would not delay that line's caller, but would hold up a loaded script.
    if (!c.console.scripting()) return c.fail("wait only runs in scripts");
    c.console.waitSeconds(s);
    return true;
}

bool cmdFrames(Context& c) {
    if (!c.need(1, "frames N")) return false;
    int32_t n = 0;
    if (!parseInt(c.args[0], n) || n < 0) return c.fail("frames: '" + c.args[0] + "' is not a frame count");
    if (!c.console.scripting()) return c.fail("frames only runs in scripts");
    // The sign was checked above: -1 cast to uint64_t would ask for an enormous number of frames.
    // Zero is allowed and does not block.
    c.console.waitFrames(uint64_t(n));
    return true;
}

bool cmdCall(Context& c) {
    if (!c.need(3, "call PATH COMPONENT OPERATION [ARG]")) return false;
    GameComponent* comp = needComponent(c, c.args[0], c.args[1]);
    if (!comp) return false;
    // The count is passed beside the text because rest(3) is empty both for a missing argument and
    // for a quoted empty one.
    return callChecked(c, *comp, c.args[2], c.rest(3), c.args.size() > 3);
}

bool cmdSetActive(Context& c) {
    if (!c.need(2, "set-active PATH true|false")) return false;
    bool on = false;
    if (!parseBool(c.args[1], on)) return c.fail("set-active: '" + c.args[1] + "' is not true or false");
    SceneObject* o = needObject(c, c.args[0]);
    if (!o) return false;
    o->setActive(on);
    return true;
}

bool cmdStoreSet(Context& c) {
    if (!c.need(3, "store-set KEY int|float|string VALUE")) return false;
    const std::string& key = c.args[0];
    const std::string& type = c.args[1];
    // Takes the rest of the line, so a string value may contain spaces without quotes.
    const std::string value = c.rest(2);
    if (type == "int") {
        int32_t v = 0;
        if (!parseInt(value, v)) return c.fail("store-set: '" + value + "' is not a 32-bit int");
        SettingsStore::setInt(key, v);
    } else if (type == "float") {
        double v = 0;
        // As --set: a number beyond a float's range would be stored as infinity.
        if (!parseFloat(value, v) || std::fabs(v) > double(FLT_MAX))
            return c.fail("store-set: '" + value + "' is not a float");
        SettingsStore::setFloat(key, float(v));
    } else if (type == "string") {
        SettingsStore::setString(key, value);
    } else {
        return c.fail("store-set: type '" + type + "' is not int, float or string");
    }
    return true;
}

std::string storedText(std::string_view key) {
    switch (SettingsStore::typeOf(key)) {
    case SettingsStore::Type::Int: return "int " + std::to_string(SettingsStore::getInt(key));
    // The float is widened before printing, so its stored value shows: 0.1 reads back as
    // 0.10000000149011612.
    case SettingsStore::Type::Float: return "float " + jsonText(Json(double(SettingsStore::getFloat(key))));
    // Printed as quoted JSON, which makes blanks at the ends and control characters visible.
    case SettingsStore::Type::String: return "string " + jsonText(Json(SettingsStore::getString(key)));
    default: return "missing";
    }
}

bool cmdStoreGet(Context& c) {
    if (!c.need(1, "store-get KEY")) return false;
    c.output = c.args[0] + " = " + storedText(c.args[0]);
    return true;
}

bool cmdExpectStore(Context& c) {
    if (!c.need(2, "expect-store KEY VALUE")) return false;
    const std::string& key = c.args[0];
    const std::string value = c.rest(1);
    // Stays false when the value does not parse as the stored type, so a word expected of an int
    // key is reported as a plain mismatch.
    bool ok = false;
    switch (SettingsStore::typeOf(key)) {
    case SettingsStore::Type::Int: {
        int32_t v = 0;
        ok = parseInt(value, v) && v == SettingsStore::getInt(key);
        break;
    }
    case SettingsStore::Type::Float: {
        double v = 0;
        ok = parseFloat(value, v) && near(v, SettingsStore::getFloat(key));
        break;
    }
    case SettingsStore::Type::String: ok = value == SettingsStore::getString(key); break;
    // The word missing has its special meaning only when there is no such key; a stored string
    // with that very text matches in the case above.
    default: ok = value == "missing"; break;
    }
    if (ok) return true;
    return c.fail("expected " + key + " = " + value + ", found " + storedText(key));
}

bool cmdExpectActive(Context& c) {
    if (!c.need(2, "expect-active PATH true|false")) return false;
    bool want = false;
    if (!parseBool(c.args[1], want)) return c.fail("expect-active: '" + c.args[1] + "' is not true or false");
    // An object that cannot be found fails the line even when false is expected; expect-exists is
    // the command for absence.
    SceneObject* o = needObject(c, c.args[0]);
    if (!o) return false;
    if (o->activeInScene() == want) return true;
    std::string found = o->activeInScene() ? "true" : "false";
    if (o->activeSelf() && !o->activeInScene()) found += " (active itself, under an inactive parent)";
    return c.fail("expected " + c.args[0] + " active " + c.args[1] + ", found " + found);
}

bool cmdExpectExists(Context& c) {
    if (!c.need(2, "expect-exists PATH true|false")) return false;
    bool want = false;
    if (!parseBool(c.args[1], want)) return c.fail("expect-exists: '" + c.args[1] + "' is not true or false");
    // Looked up without needObject(), because finding nothing may be the expected result.
    SceneObject* o = c.console.findObject(c.args[0]);
    // A destroyed object that the lookup still returns counts as gone.
    const bool found = o && !o->destroyed();
    if (found == want) return true;
    return c.fail("expected " + c.args[0] + (want ? " to exist, found none" : " to be gone, found it"));
}

bool cmdExpectField(Context& c) {
    if (!c.need(4, "expect-field PATH COMPONENT FIELD VALUE")) return false;
    GameComponent* comp = needComponent(c, c.args[0], c.args[1]);
    if (!comp) return false;
    const engine::FieldInfo* field = comp->classInfo() ? comp->classInfo()->field(c.args[2]) : nullptr;
    if (!field) return c.fail("no field " + c.args[2] + " on " + c.args[1]);
    const Json found = field->encode(*comp);
    const std::string text = c.rest(3);
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
    Json expected = Json::parse(text, nullptr, false);
    bool ok = false;
    if (!expected.is_discarded()) ok = sameJson(expected, found);
    // Second chance, as text, also when the JSON reading did not match: 12 parses as a number and
    // differs from a string field holding "12", but the plain texts are equal. Fields that are not
    // strings are compared with their compact JSON form.
    if (!ok) ok = found.is_string() ? found.get<std::string>() == text : jsonText(found) == text;
    if (ok) return true;
    return c.fail("expected " + c.args[1] + "." + c.args[2] + " of " + comp->object().path() + " = " + text +
                  ", found " + jsonText(found));
}

bool cmdExpectLog(Context& c) {
    if (!c.need(1, "expect-log TEXT")) return false;
    const std::string text = c.rest(0);
    if (engine::Log::contains(text)) return true;
    const auto& lines = engine::Log::lines();
    return c.fail("expected a log line containing \"" + text + "\", found none" +
                  (lines.empty() ? std::string(" (the log is empty)") : " (last line: \"" + lines.back() + "\")"));
}

bool cmdExpectScene(Context& c) {
    // Only the first word is the name, so a scene name with spaces needs quotes; without them
    // argLimit() refuses the line.
    if (!c.need(1, "expect-scene NAME")) return false;
    if (c.world.sceneName() == c.args[0]) return true;
    return c.fail("expected scene " + c.args[0] + ", found " +
                  (c.world.sceneName().empty() ? std::string("none") : c.world.sceneName()));
}

bool cmdScreenshot(Context& c) {
    if (!c.need(1, "screenshot FILE")) return false;
    // The message used when there is no platform, since screenshot() is then not called.
    std::string error = "no renderer";
    if (!c.console.platform() || !c.console.platform()->screenshot(c.args[0], error))
        return c.fail("screenshot " + c.args[0] + " failed: " + error);
    c.output = "wrote " + c.args[0];
    return true;
}

/// Why `arg` cannot end the run as an exit status, or "" when it can. A process's status is
/// one byte: 256 would exit as 0, a pass.
std::string badQuitStatus(const std::string& arg, int32_t& status) {
    if (!parseInt(arg, status)) return "quit: '" + engine::Log::excerpt(arg) + "' is not a status";
    if (status < 0 || status > 255) return "quit: status " + arg + " is outside 0..255";
    return "";
}

bool cmdQuit(Context& c) {
    int32_t status = 0;
    if (!c.args.empty())
        if (const std::string why = badQuitStatus(c.args[0], status); !why.empty()) return c.fail(why);
    // Only records the request; step() ends the script once this line has returned.
    c.console.quit(status);
    return true;
}

// Answers for axis and key until addCommand() supplies them. Being in the built-in table, they
// show up in help and fail with this reason rather than as unknown commands.
bool noInput(Context& c) { return c.fail(c.command + ": no input backend"); }

// Declared ahead because the table below refers to cmdHelp(), which in turn reads the table.
bool cmdHelp(Context& c);

const std::map<std::string, AutomationConsole::Command, std::less<>>& builtins() {
    static const std::map<std::string, AutomationConsole::Command, std::less<>> m = {
        {"wait", cmdWait},
        {"frames", cmdFrames},
        {"call", cmdCall},
        {"press", cmdButton},
        {"hold", cmdButton},
        {"release", cmdButton},
        {"axis", noInput},
        {"key", noInput},
        {"set-active", cmdSetActive},
        {"store-set", cmdStoreSet},
        {"store-get", cmdStoreGet},
        {"expect-store", cmdExpectStore},
        {"expect-active", cmdExpectActive},
        {"expect-exists", cmdExpectExists},
        {"expect-field", cmdExpectField},
        {"expect-log", cmdExpectLog},
        {"expect-scene", cmdExpectScene},
        {"screenshot", cmdScreenshot},
        {"quit", cmdQuit},
        {"help", cmdHelp},
    };
    return m;
}

// Added commands win over built-ins of the same name. The pointer leads into a map entry: adding
// other names leaves it valid, but a command must not replace or drop itself while it runs.
const AutomationConsole::Command* lookup(std::string_view name) {
    if (auto it = added().find(name); it != added().end()) return &it->second;
    if (auto it = builtins().find(name); it != builtins().end()) return &it->second;
    return nullptr;
}

/// The most arguments a built-in command takes, with its usage; commands whose last argument
/// is the rest of the line (call, store-set, expect-store, expect-field, expect-log) take any.
/// A line with more is refused: `frames 1 quit 3` would otherwise drop its `quit 3` unseen.
struct ArgLimit {
    size_t most;
    const char* usage;
};
// Null means no limit is enforced. A new built-in with a fixed number of arguments needs an entry
// here, or its surplus words go unnoticed.
const ArgLimit* argLimit(std::string_view command) {
    static const std::map<std::string, ArgLimit, std::less<>> m = {
        {"wait", {1, "wait SECONDS"}},
        {"frames", {1, "frames N"}},
        {"press", {1, "press PATH"}},
        {"hold", {1, "hold PATH"}},
        {"release", {1, "release PATH"}},
        {"set-active", {2, "set-active PATH true|false"}},
        {"store-get", {1, "store-get KEY"}},
        {"expect-active", {2, "expect-active PATH true|false"}},
        {"expect-exists", {2, "expect-exists PATH true|false"}},
        {"expect-scene", {1, "expect-scene NAME"}},
        {"screenshot", {1, "screenshot FILE"}},
        {"quit", {1, "quit [STATUS]"}},
        {"help", {0, "help"}},
    };
    if (added().count(command)) return nullptr; // a backend's own command checks its own
    const auto it = m.find(command);
    return it == m.end() ? nullptr : &it->second;
}

/// A message of at most about kMaxMessage bytes: a line's error quotes what it was given, and
/// an argument of megabytes would be echoed whole. The start and the end are kept (the end
/// says what was found), cut between characters.
constexpr size_t kMaxMessage = 400;
std::string shortMessage(std::string m) {
    if (m.size() <= kMaxMessage) return m;
    // Keeps 200 bytes at the start and 100 at the end. For 1000 bytes head is 200 and tail 900, so
    // 700 are reported as left out. The loops below step off UTF-8 continuation bytes, head
    // backwards and tail forwards, so the cut can only widen.
    size_t head = kMaxMessage / 2, tail = m.size() - kMaxMessage / 4;
    while (head > 0 && (static_cast<unsigned char>(m[head]) & 0xC0) == 0x80) --head;
    while (tail < m.size() && (static_cast<unsigned char>(m[tail]) & 0xC0) == 0x80) ++tail;
    return m.substr(0, head) + " ... (" + std::to_string(m.size() - head - (m.size() - tail)) + " bytes left out) ... " +
           m.substr(tail);
}

bool cmdHelp(Context& c) {
    std::string out = "commands:";
    for (const auto& [name, fn] : builtins())
        if (!added().count(name)) out += " " + name;
    // A built-in that was replaced was skipped above, so its name is listed once, here.
    for (const auto& [name, fn] : added()) out += " " + name;
    c.output = out;
    return true;
}

} // namespace

// --- Context -----------------------------------------------------------------------------------

std::string Context::rest(size_t index) const {
    // offsets_ leaves out the command word, so an index means the same argument here as in args.
    if (index >= offsets_.size()) return {};
    // Runs to the end of the line with quotes and inner blanks as typed. A last argument "x y"
    // comes back as x y, but "x" y is two arguments and keeps its quotes.
    const std::string_view raw = trim(line_.substr(offsets_[index]));
    // One quoted token: its unquoted text; otherwise the text as written.
    if (index + 1 == args.size() && !raw.empty() && raw.front() == '"') return args[index];
    return std::string(raw);
}

bool Context::need(size_t n, std::string_view usage) {
    if (args.size() >= n) return true;
    return fail("missing argument; usage: " + std::string(usage));
}

// --- the console -------------------------------------------------------------------------------

AutomationConsole::AutomationConsole(engine::World& world, Platform* platform) : world_(world), platform_(platform) {
    // Scripts print to standard output unless setPrinter() changes it; an empty printer silences
    // them.
    printer_ = [](const std::string& s) { std::printf("%s\n", s.c_str()); };
}

void AutomationConsole::addCommand(std::string name, Command command) { added()[std::move(name)] = std::move(command); }
// Built-ins hidden by an added command come back into use, such as the axis and key that only
// fail.
void AutomationConsole::resetCommands() { added().clear(); }

SceneObject* AutomationConsole::findObject(std::string_view path) const { return world_.findPath(path); }

void AutomationConsole::waitFrames(uint64_t frames) {
    wait_ = WaitKind::Frames;
    // An absolute frame number: two frames asked for at frame 10 are over once the world reaches
    // frame 12.
    waitUntilFrame_ = world_.frame() + frames;
}

void AutomationConsole::waitSeconds(double seconds) {
    wait_ = WaitKind::Seconds;
    waitRemaining_ = seconds;
    // Both clocks are noted now, so the first poll charges only time that passes after this call.
    lastGameTime_ = engine::GameTime::time();
    lastRealTime_ = engine::GameTime::realTime();
}

void AutomationConsole::waitUntil(std::function<bool()> done, double seconds) {
    // Sets the time budget and clock marks, and also the wait kind, so the kind has to be
    // overwritten after this call, not before.
    waitSeconds(seconds);
    wait_ = WaitKind::Until;
    until_ = std::move(done);
}

void AutomationConsole::quit(int status) {
    quitRequested_ = true;
    status_ = status;
}

// Not a plain query: each call charges the time since the previous one to the wait and clears the
// wait once it is over.
bool AutomationConsole::waiting() {
    if (wait_ == WaitKind::Frames) {
        if (world_.frame() < waitUntilFrame_) return true;
    } else if (wait_ == WaitKind::Seconds || wait_ == WaitKind::Until) {
        // The condition is asked before any time is charged. With an empty function the wait
        // simply lasts its full time.
        if (wait_ == WaitKind::Until && until_ && until_()) {
            wait_ = WaitKind::None;
            until_ = nullptr;
            return false;
        }
        // Measured since the last poll. If game time went from 3.00 to 3.02, 0.02 is charged; if
        // it stood still, the real difference is charged instead.
        const double game = engine::GameTime::time() - lastGameTime_;
        const double real = engine::GameTime::realTime() - lastRealTime_;
        lastGameTime_ = engine::GameTime::time();
        lastRealTime_ = engine::GameTime::realTime();
        // Frozen game time would hold the script forever: count real time then.
        waitRemaining_ -= game > 0 ? game : real;
        // The small margin absorbs rounding: 0.1 seconds less five frames of 0.02 may leave a tiny
        // positive rest, which would otherwise cost a sixth frame.
        if (waitRemaining_ > 1e-4) return true;
    }
    wait_ = WaitKind::None;
    until_ = nullptr;
    return false;
}

bool AutomationConsole::load(std::string_view text, std::string_view name) {
    lines_.clear();
    int number = 0;
    size_t start = 0;
    // Lines end in "\n", "\r\n" or a lone "\r" (an old editor's ends): each is one line.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // Counts blank and comment lines too, so the numbers in messages match the script as
        // written.
        ++number;
        const std::string_view line = trim(text.substr(start, end - start));
        if (!line.empty() && line.front() != '#') lines_.push_back({number, std::string(line)});
        // Steps over both characters of "\r\n" and over one otherwise. In "a\r\nb" the first line
        // ends at 1 and the next starts at 3; at the end of the text this goes past size() and
        // stops the loop.
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    name_ = std::string(name);
    next_ = 0;
    state_ = State::Running;
    status_ = 0;
    error_.clear();
    // A wait left over from an earlier script would otherwise delay the first line of this one.
    wait_ = WaitKind::None;
    quitRequested_ = false;
    // A status that cannot be an exit status is a bad script, refused before it plays.
    for (const Line& line : lines_) {
        const Tokens t = tokenize(line.text);
        int32_t status = 0;
        // Skips other commands, a quit with no status, and any quit when an added command has
        // replaced the built-in, since its arguments may mean something else.
        if (t.words.size() < 2 || t.words[0] != "quit" || added().count("quit")) continue;
        if (const std::string why = badQuitStatus(t.words[1], status); !why.empty()) {
            error_ = name_ + ":" + std::to_string(line.number) + ": " + why;
            state_ = State::Failed;
            status_ = 2;
            return false;
        }
    }
    return true;
}

AutomationConsole::State AutomationConsole::step() {
    // Once finished or failed, or before any load, further calls change nothing and return the
    // same state.
    if (state_ != State::Running) return state_;
    if (waiting()) return state_;
    scripting_ = true;
    while (next_ < lines_.size()) {
        // Advanced before the line runs, so after a wait the script goes on with the next line
        // instead of repeating this one.
        const Line& line = lines_[next_++];
        std::string output;
        if (!runLine(line.text, output)) {
            error_ = name_ + ":" + std::to_string(line.number) + ": " + output;
            state_ = State::Failed;
            status_ = 1;
            break;
        }
        if (!output.empty() && printer_) printer_(output);
        // Checked before the wait, so lines after a quit do not run.
        if (quitRequested_) {
            state_ = State::Finished;
            break;
        }
        // A new wait is polled at once: one that is already over, such as frames 0 or wait 0, lets
        // the next line run in the same step.
        if (wait_ != WaitKind::None && waiting()) break;
    }
    scripting_ = false;
    // A wait on the last line keeps the script running: a closing wait 2 still plays its two
    // seconds, and a later step() finishes the script.
    if (state_ == State::Running && next_ >= lines_.size() && wait_ == WaitKind::None) state_ = State::Finished;
    return state_;
}

int AutomationConsole::runScript(std::string_view text, std::string_view name, float dt, uint64_t maxFrames) {
    if (!load(text, name)) return status_;
    // step() comes before the tick, so the first lines run before any frame is played.
    for (uint64_t frame = 0; step() == State::Running; ++frame) {
        // Checked only while the script is still running, so one that ends in its first step
        // passes even with maxFrames at 0.
        if (frame >= maxFrames) {
            error_ = name_ + ": still running after " + std::to_string(maxFrames) + " frames";
            state_ = State::Failed;
            status_ = 1;
            break;
        }
        if (platform_ && !platform_->processEvents(world_)) {
            error_ = name_ + ": the window was closed before the script ended";
            state_ = State::Failed;
            status_ = 1;
            break;
        }
        // Events are handled before the tick and endFrame() follows it, so the next step() sees
        // the world after a whole frame.
        world_.tick(dt);
        if (platform_) platform_->endFrame(world_);
    }
    return status_;
}

bool AutomationConsole::execute(std::string_view line, std::string& output) {
    output.clear();
    line = trim(line);
    // Blank and comment lines succeed with empty output, and the observer does not see them.
    if (line.empty() || line.front() == '#') return true;
    return runLine(line, output);
}

namespace {
std::function<void(std::string_view)>& lineObserver() {
    static std::function<void(std::string_view)> f;
    return f;
}
} // namespace

void AutomationConsole::setLineObserver(std::function<void(std::string_view line)> observer) {
    lineObserver() = std::move(observer);
}

bool AutomationConsole::runLine(std::string_view line, std::string& output) {
    // Called before the line is parsed, so lines that turn out to be wrong are seen too. The view
    // is good only during the call; an observer that keeps lines must copy them.
    if (lineObserver() && !trim(line).empty()) lineObserver()(trim(line));
    Tokens t = tokenize(line);
    if (!t.error.empty()) {
        output = t.error;
        return false;
    }
    if (t.words.empty()) return true;
    const std::string command = t.words.front();
    std::vector<std::string> args(t.words.begin() + 1, t.words.end());
    // Drops the command's own offset to stay in step with args.
    std::vector<size_t> offsets(t.offsets.begin() + 1, t.offsets.end());
    const Command* fn = lookup(command);
    if (!fn) {
        output = shortMessage("unknown command '" + command + "'");
        return false;
    }
    // In frames 1 quit 3 there are three arguments against a limit of one, so offsets[1] points at
    // the surplus and the message quotes quit 3.
    if (const ArgLimit* limit = argLimit(command); limit && args.size() > limit->most) {
        output = shortMessage(command + " takes " + (limit->most == 1 ? std::string("1 argument") : std::to_string(limit->most) + " arguments") +
                              "; left over: " + std::string(trim(line.substr(offsets[limit->most]))) + " (usage: " + limit->usage + ")");
        return false;
    }
    // The context refers to locals of this function and to the caller's line. A command that
    // leaves a function behind, as with waitUntil(), must copy the arguments that function needs.
    Context ctx(*this, world_, command, args, offsets, line, output);
    // Stays false if the command throws, so the line fails with the exception's text.
    bool ok = false;
    try {
        ok = (*fn)(ctx);
    } catch (const std::exception& e) {
        // A command that throws (one added by a backend, a hook run by set-active) fails
        // its line; it does not take the run down.
        output = command + ": " + e.what();
    }
    // Only failure texts are shortened; the output of a command that succeeded, such as store-get,
    // passes in full.
    if (!ok) output = shortMessage(std::move(output));
    return ok;
}
