/*
 * Turns the command line into an AppOptions, or into one error sentence naming the flag at fault.
 * CLI11 only splits the arguments and prints the help; each value stays text until parseArgs
 * converts it and checks its range, stopping at the first refusal. One table of flags feeds the
 * CLI11 setup, the value checks and the missing-value message, so the three have to stay in step.
 * The CLI11 app is built once and shared by usageText and parseArgs. A refused parse may leave the
 * output partly filled, so it is to be used only after a true result.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// Accepts a number only when it takes up the whole text. std::from_chars skips no blanks and takes
// no leading plus sign, so " 40", "+40" and "40x" are all refused, as is "-1" for an unsigned T.
template <class T>
bool parseInteger(std::string_view s, T& out) {
    // A number too large for T comes back as an error code and leaves out unchanged, so nothing
    // wraps around.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Looser than parseInteger: strtod skips leading blanks and reads exponents and hexadecimal, so
// "1e3" gives 1000. Text left over after the number is refused. The output is written even when
// the result is false.
bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The finite test turns away "inf" and "nan", which strtod accepts, and "1e999", which it
    // turns into infinity.
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

/// Why a store can never be saved under `dir`, or "" when it can (or might, once the folder
/// is made or made writable: a read-only folder is the store's business, logged at run time).
std::string whyNoStoreFits(const std::string& dir) {
    namespace fs = std::filesystem;
    // The error-code overloads keep an unreadable path from throwing; such a path counts as not
    // found here and the walk goes on.
    std::error_code ec;
    fs::path p = dir;
    if (fs::exists(p, ec)) {
        if (!fs::is_directory(p, ec)) return "is not a folder";
        if (fs::is_directory(p / "settings.json", ec)) return "holds a folder named settings.json, where the store goes";
        return "";
    }
    // The folder is made at start: every existing folder above it must be one.
    for (p = p.parent_path(); !p.empty(); p = p.parent_path()) {
        // The nearest existing ancestor decides. For a/b/c where a/b is a regular file, the first
        // step finds a/b and names it; where a/b is a folder, the answer is "" and nothing higher
        // is looked at.
        if (fs::exists(p, ec)) return fs::is_directory(p, ec) ? "" : p.string() + " is not a folder, so no folder can be made in it";
        // The root is its own parent, so without this the loop would never end. A relative path
        // ends on the empty parent instead.
        if (p == p.parent_path()) break;
    }
    return "";
}

} // namespace

std::string versionText() { return std::string("formshift ") + FORMSHIFT_VERSION; }


// Fills only the value field that matches the type. The key is stored before the type and value
// are checked, so out can be half written on failure.
bool parseStoreAssignment(const std::string& text, StoreAssignment& out, std::string& error) {
    const size_t eq = text.find('=');
    // The colon is searched for from the equals sign on, so a key may hold a colon and a value may
    // hold both signs: "a:b=string:x=y:z" gives key "a:b", type "string" and value "x=y:z".
    const size_t colon = eq == std::string::npos ? std::string::npos : text.find(':', eq);
    if (eq == std::string::npos || eq == 0 || colon == std::string::npos) {
        error = "--set " + text + ": expected KEY=TYPE:VALUE, e.g. selectedlevel=int:40";
        return false;
    }
    out.key = text.substr(0, eq);
    const std::string type = text.substr(eq + 1, colon - eq - 1);
    const std::string value = text.substr(colon + 1);
    if (type == "int") {
        out.type = StoreAssignment::Type::Int;
        if (!parseInteger(value, out.intValue)) {
            error = "--set " + text + ": '" + value + "' is not a 32-bit int";
            return false;
        }
    } else if (type == "float") {
        out.type = StoreAssignment::Type::Float;
        double d = 0;
        // The bound lies just under the largest float, which keeps the narrowing below in range.
        if (!parseNumber(value, d) || std::fabs(d) > 3.4e38) {
            error = "--set " + text + ": '" + value + "' is not a float";
            return false;
        }
        out.floatValue = float(d);
    } else if (type == "string") {
        out.type = StoreAssignment::Type::String;
        // An empty value is allowed here: "name=string:" stores an empty text, while int and float
        // refuse one.
        out.stringValue = value;
    } else {
        error = "--set " + text + ": type '" + type + "' is not int, float or string";
        return false;
    }
    return true;
}

namespace {

/// Every flag that takes a value, as CLI11 should know it: its name, its group in --help, and
/// what its value is. Values are read as text and checked below, flag by flag, so the messages
/// stay the game's own ("--frames ten: expected a frame count").
struct ValueFlag {
    // Dashes included: the same text registers the option, looks it up and selects its branch in
    // parseArgs.
    const char* name;
    const char* group;
    const char* value;
    const char* help;
};
// A new row also needs a branch in parseArgs; without one its value would be accepted and then
// dropped. The order here is also the order in which values are checked.
constexpr ValueFlag kValueFlags[] = {
    {"--scene", "Play", "NAME", "start in this scene (default: build index 0)"},
    {"--data-dir", "Play", "DIR", "keep the store (settings.json) and the log in this folder"},
    {"--content", "Play", "DIR", "the game's content folder (default: found next to the executable)"},
    {"--width", "Play", "W", "window width in pixels (default 1280)"},
    {"--height", "Play", "H", "window height in pixels (default 720)"},
    {"--frames", "Automation", "N", "stop after N frames"},
    {"--seconds", "Automation", "S", "stop after S seconds of real time (with --fixed-dt: frames x dt)"},
    {"--fixed-dt", "Automation", "S", "every frame advances exactly S real seconds (0.0001 to 1)"},
    {"--seed", "Automation", "N", "seed the random draws"},
    {"--script", "Automation", "FILE", "play an automation script; the run ends with it"},
    {"--screenshot", "Automation", "FILE", "write the last frame to this PNG file"},
    {"--record", "Automation", "FILE", "record this run (seed, step, store, input, console) with state hashes"},
    {"--replay", "Automation", "FILE", "play a recorded run back on a scratch store, checking every frame"},
    {"--soak", "Diagnostics", "N", "load every scene of the build list N times and report what grows"},
    {"--soak-frames", "Diagnostics", "F", "frames each scene runs per soak loop (default 30)"},
    {"--device-memory", "Diagnostics", "MB", "report this much system memory (MB) to the game"},
    {"--graphics-memory", "Diagnostics", "MB", "report this much graphics memory (MB) to the game"},
};

CLI::App& commandLine() {
    // Built on first use and kept for the whole process, so the returned reference stays valid.
    static const std::unique_ptr<CLI::App> cli = [] {
        auto made = std::make_unique<CLI::App>("Formshift: a combat robot that turns into six other forms.", "formshift");
        CLI::App& app = *made;
        app.set_help_flag("-h,--help", "list the flags");
        app.allow_extras();   // unknown flags are reported by name below, as "unknown flag X"
        // Options copy these defaults when they are added, so this has to come before them. With
        // "--frames 10 --frames 20" the 20 counts.
        app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app.add_flag("--version")->description("print the version and exit")->group("Play");
        app.add_flag("--fullscreen")->description("start in full screen")->group("Play");
        app.add_flag("--verbose")->description("every log line on stderr (else warnings only; all go to the log file)")->group("Diagnostics");
        app.add_flag("--inspector")->description("F1 opens the developer inspector (always in a developer build)")->group("Diagnostics");
        app.add_flag("--headless")->description("no window: null renderer, silent audio")->group("Automation");
        app.add_flag("--offscreen")->description("render without a window (screenshots on build machines)")->group("Automation");
        // No variable is bound to the option, so CLI11 converts nothing and the text is fetched
        // later.
        for (const ValueFlag& f : kValueFlags) app.add_option(f.name, f.help)->group(f.group)->type_name(f.value);
        app.add_option("--set", "write a store key before the scene loads: KEY=TYPE:VALUE (TYPE int|float|string); repeatable")
            ->group("Automation")->type_name("KEY=TYPE:VALUE")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        app.footer("exit status: 0 clean run, 1 failed script or startup or progress lost at exit, 2 bad command line");
        return made;
    }();
    return *cli;
}

} // namespace

std::string usageText() { return commandLine().help(); }

bool parseArgs(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    CLI::App& cli = commandLine();
    // The app outlives a call, so the results of an earlier parse are dropped first.
    cli.clear();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help succeeds at once: no other option is stored and no value is checked.
        out.help = true;
        return true;
    } catch (const CLI::ParseError& e) {
        // A flag at the end without its value is the usual case: say which.
        const std::string what = e.what();
        // CLI11's message starts with or contains the flag's name. The colon or space after it
        // keeps "--soak" from matching a message about "--soak-frames".
        for (const ValueFlag& f : kValueFlags)
            if (what.rfind(std::string(f.name) + ":", 0) == 0 || what.find(std::string(f.name) + " ") != std::string::npos) {
                error = std::string(f.name) + " needs a value";
                return false;
            }
        // --set is not in the table, so the loop above can't catch it.
        if (what.rfind("--set", 0) == 0) error = "--set needs a value";
        else error = what;
        return false;
    }
    // Stray words without dashes land here too; only the first one is reported.
    if (const auto extras = cli.remaining(); !extras.empty()) {
        error = "unknown flag " + extras.front();
        return false;
    }
    const auto given = [&](const char* name) { return cli.get_option(name)->count() > 0; };
    out.version = given("--version");
    out.verbose = given("--verbose");
    // Only ever switched on, so a default that is already true survives when the flag is absent.
    if (given("--inspector")) out.engine.inspector = true;
    out.engine.headless = given("--headless");
    out.engine.offscreen = given("--offscreen");
    out.engine.fullscreen = given("--fullscreen");

    // Each value in turn, refused with the flag, the value and what was expected.
    for (const ValueFlag& f : kValueFlags) {
        if (!given(f.name)) continue;
        const std::string flag = f.name;
        const std::string v = cli.get_option(f.name)->as<std::string>();
        // Returns false so that a branch can set the error and leave in one statement.
        const auto bad = [&](const std::string& what) {
            error = flag + " " + v + ": " + what;
            return false;
        };
        if (flag == "--scene") {
            if (v.empty()) return bad("expected a scene name");
            out.scene = v;
        } else if (flag == "--frames") {
            // Zero is accepted: the frame loop then reaches its limit before the first tick.
            uint64_t n = 0;
            if (!parseInteger(std::string_view(v), n)) return bad("expected a frame count");
            out.frames = n;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!parseNumber(v, s) || s < 0) return bad("expected seconds (0 or more)");
            out.seconds = s;
        } else if (flag == "--fixed-dt") {
            double s = 0;
            if (!parseNumber(v, s) || !(s >= AppOptions::kMinFixedDt && s <= AppOptions::kMaxFixedDt))
                return bad("expected seconds per frame, 0.0001 to 1");
            out.fixedDt = float(s);
        } else if (flag == "--data-dir") {
            if (v.empty()) return bad("expected a folder");
            if (const std::string why = whyNoStoreFits(v); !why.empty()) return bad("can never hold the store: " + why);
            out.engine.dataDir = v;
        } else if (flag == "--seed") {
            uint64_t n = 0;
            if (!parseInteger(std::string_view(v), n)) return bad("expected a whole number");
            out.seed = n;
        } else if (flag == "--script") {
            if (v.empty()) return bad("expected a file");
            std::error_code ec;
            // Only a folder is refused at this point. A missing file passes and is reported when
            // the script is read; a pipe passes as well.
            if (std::filesystem::is_directory(v, ec)) return bad("is a folder, not a script file");
            out.script = v;
        } else if (flag == "--content") {
            if (v.empty()) return bad("expected a folder");
            out.engine.contentDir = v;
            out.contentGiven = true;
        } else if (flag == "--screenshot") {
            if (v.empty()) return bad("expected a file");
            out.screenshot = v;
        } else if (flag == "--soak" || flag == "--soak-frames") {
            int n = 0;
            if (!parseInteger(std::string_view(v), n) || n < 1 || n > 100000) return bad("expected a count (1 to 100000)");
            (flag == "--soak" ? out.soak.emplace() : out.soakFrames) = n;
        } else if (flag == "--record" || flag == "--replay") {
            if (v.empty()) return bad("expected a file");
            (flag == "--record" ? out.record : out.replay) = v;
        } else if (flag == "--width" || flag == "--height") {
            int n = 0;
            if (!parseInteger(std::string_view(v), n) || n < 16 || n > AppOptions::kMaxSide) return bad("expected pixels (16 to 7680)");
            (flag == "--width" ? out.engine.width : out.engine.height) = n;
        } else if (flag == "--device-memory" || flag == "--graphics-memory") {
            int n = 0;
            if (!parseInteger(std::string_view(v), n) || n <= 0) return bad("expected megabytes (more than 0)");
            (flag == "--device-memory" ? out.engine.deviceMemoryMB : out.engine.graphicsMemoryMB) = n;
        }
    }
    // Assignments keep their command-line order, which is the order they are applied in.
    for (const std::string& v : given("--set") ? cli.get_option("--set")->results() : CLI::results_t{}) {
        StoreAssignment a;
        if (!parseStoreAssignment(v, a, error)) return false;
        out.sets.push_back(std::move(a));
    }
    // Checked after the loop because either side may come from its default. 7680 by 7680 passes
    // both side checks but has 58,982,400 pixels, above the limit of 33,177,600.
    if (int64_t(out.engine.width) * out.engine.height > AppOptions::kMaxPixels) {
        error = "--width " + std::to_string(out.engine.width) + " --height " + std::to_string(out.engine.height) +
                ": a window of at most 7680 x 4320 pixels";
        return false;
    }
    return true;
}
