#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

template <class T>
bool parseInteger(std::string_view s, T& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

/// Why a store can never be saved under `dir`, or "" when it can (or might, once the folder
/// is made or made writable: a read-only folder is the store's business, logged at run time).
std::string whyNoStoreFits(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = dir;
    if (fs::exists(p, ec)) {
        if (!fs::is_directory(p, ec)) return "is not a folder";
        if (fs::is_directory(p / "settings.json", ec)) return "holds a folder named settings.json, where the store goes";
        return "";
    }
    // The folder is made at start: every existing folder above it must be one.
    for (p = p.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p, ec)) return fs::is_directory(p, ec) ? "" : p.string() + " is not a folder, so no folder can be made in it";
        if (p == p.parent_path()) break;
    }
    return "";
}

} // namespace

std::string versionText() { return std::string("formshift ") + FORMSHIFT_VERSION; }

std::string usageText() {
    return "usage: formshift [flags]\n"
           "  --headless              no window, null renderer, silent audio\n"
           "  --offscreen             render without a window (screenshots on build machines)\n"
           "  --scene NAME            start in this scene (default: build index 0)\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds of real time (with --fixed-dt: frames x dt)\n"
           "  --fixed-dt S            every frame advances exactly S real seconds\n"
           "  --data-dir DIR          keep the store (settings.json) in DIR\n"
           "  --seed N                seed the random draws\n"
           "  --set KEY=TYPE:VALUE    write a store key before the scene loads (TYPE int|float|string); repeatable\n"
           "  --script FILE           play an automation script; the run ends with it\n"
           "  --content DIR           the game's content folder (default: found next to the executable)\n"
           "  --screenshot FILE       write the last frame to FILE (PNG)\n"
           "  --soak N                load every scene of the build list N times, print what each reload\n"
           "                          leaves (counts, memory); status 1 when something grows\n"
           "  --soak-frames N         frames each scene runs per soak loop (default 30)\n"
           "  --record FILE           record this run (seed, step, store, input, console) with state hashes\n"
           "  --replay FILE           play a recorded run back on a scratch store, checking every frame\n"
           "  --width W, --height H   window size (default 1280x720)\n"
           "  --fullscreen\n"
           "  --device-memory MB      report this much system memory to the game\n"
           "  --graphics-memory MB    report this much graphics memory to the game\n"
           "  --version               print the version and exit\n"
           "  --verbose               every log line on stderr (else warnings only; all go to the log file)\n"
           "  --inspector             F1 opens the developer inspector (always in a developer build)\n"
           "  --help\n"
           "exit status: 0 clean run, 1 failed script or startup or progress lost at exit, 2 bad command line\n";
}

bool parseStoreAssignment(const std::string& text, StoreAssignment& out, std::string& error) {
    const size_t eq = text.find('=');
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
        if (!parseNumber(value, d) || std::fabs(d) > 3.4e38) {
            error = "--set " + text + ": '" + value + "' is not a float";
            return false;
        }
        out.floatValue = float(d);
    } else if (type == "string") {
        out.type = StoreAssignment::Type::String;
        out.stringValue = value;
    } else {
        error = "--set " + text + ": type '" + type + "' is not int, float or string";
        return false;
    }
    return true;
}

bool parseArgs(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        const auto bad = [&](const char* what) {
            error = flag + " " + v + ": " + what;
            return false;
        };
        if (flag == "--help" || flag == "-h") {
            out.help = true;
        } else if (flag == "--version") {
            out.version = true;
        } else if (flag == "--verbose") {
            out.verbose = true;
        } else if (flag == "--inspector") {
            out.engine.inspector = true;
        } else if (flag == "--headless") {
            out.engine.headless = true;
        } else if (flag == "--offscreen") {
            out.engine.offscreen = true;
        } else if (flag == "--fullscreen") {
            out.engine.fullscreen = true;
        } else if (flag == "--scene") {
            if (!value(out.scene)) return false;
            if (out.scene.empty()) return bad("expected a scene name");
        } else if (flag == "--frames") {
            uint64_t n = 0;
            if (!value(v)) return false;
            if (!parseInteger(std::string_view(v), n)) return bad("expected a frame count");
            out.frames = n;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, s) || s < 0) return bad("expected seconds (0 or more)");
            out.seconds = s;
        } else if (flag == "--fixed-dt") {
            double s = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, s) || s <= 0 || s > 1) return bad("expected seconds per frame, more than 0 and at most 1");
            out.fixedDt = float(s);
        } else if (flag == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) return bad("expected a folder");
            if (const std::string why = whyNoStoreFits(v); !why.empty()) return bad(("can never hold the store: " + why).c_str());
            out.engine.dataDir = v;
        } else if (flag == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return false;
            if (!parseInteger(std::string_view(v), n)) return bad("expected a whole number");
            out.seed = n;
        } else if (flag == "--set") {
            StoreAssignment a;
            if (!value(v)) return false;
            if (!parseStoreAssignment(v, a, error)) return false;
            out.sets.push_back(std::move(a));
        } else if (flag == "--script") {
            if (!value(v)) return false;
            std::error_code ec;
            if (std::filesystem::is_directory(v, ec)) return bad("is a folder, not a script file");
            out.script = v;
        } else if (flag == "--content") {
            if (!value(out.engine.contentDir)) return false;
            out.contentGiven = true;
        } else if (flag == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (flag == "--soak" || flag == "--soak-frames") {
            int n = 0;
            if (!value(v)) return false;
            if (!parseInteger(std::string_view(v), n) || n < 1 || n > 100000) return bad("expected a count (1 to 100000)");
            if (flag == "--soak") out.soak = n;
            else out.soakFrames = n;
        } else if (flag == "--record") {
            if (!value(out.record)) return false;
            if (out.record.empty()) return bad("expected a file");
        } else if (flag == "--replay") {
            if (!value(out.replay)) return false;
            if (out.replay.empty()) return bad("expected a file");
        } else if (flag == "--width" || flag == "--height") {
            int n = 0;
            if (!value(v)) return false;
            if (!parseInteger(std::string_view(v), n) || n < 16 || n > 16384) return bad("expected pixels (16 to 16384)");
            (flag == "--width" ? out.engine.width : out.engine.height) = n;
        } else if (flag == "--device-memory" || flag == "--graphics-memory") {
            int n = 0;
            if (!value(v)) return false;
            if (!parseInteger(std::string_view(v), n) || n <= 0) return bad("expected megabytes (more than 0)");
            (flag == "--device-memory" ? out.engine.deviceMemoryMB : out.engine.graphicsMemoryMB) = n;
        } else {
            error = "unknown flag " + flag;
            return false;
        }
    }
    return true;
}
