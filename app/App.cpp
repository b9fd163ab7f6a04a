#include "app/App.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "app/AutomationConsole.h"
#include "app/EngineCommands.h"
#include "app/LogFile.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/Soak.h"
#include "app/Platform.h"
#include "app/Systems.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/core/Random.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "menus/services/FrameCap.h"

namespace fs = std::filesystem;

namespace {

// The handler may interrupt any instruction, so the flag is a volatile sig_atomic_t, the type the
// standard lets a handler write. The loop looks at it once per frame, so a frame in progress is
// completed first.
volatile std::sig_atomic_t g_stopRequested = 0;
void onStopSignal(int) { g_stopRequested = 1; }

// Reaches the player's terminal and the log file alike.
void fail(const std::string& message) { engine::Log::write("formshift: " + message); }

void applyStoreAssignments(const std::vector<StoreAssignment>& sets) {
    using engine::SettingsStore;
    for (const auto& a : sets) {
        switch (a.type) {
        case StoreAssignment::Type::Int: SettingsStore::setInt(a.key, a.intValue); break;
        case StoreAssignment::Type::Float: SettingsStore::setFloat(a.key, a.floatValue); break;
        case StoreAssignment::Type::String: SettingsStore::setString(a.key, a.stringValue); break;
        }
    }
}

/// A script file, or a pipe (`--script <(make-script)`); at most kMaxScriptBytes either
/// way. A device (`/dev/zero` never ends), a folder or a socket is refused. False with
/// `error` naming the file.
bool readScript(const fs::path& file, std::string& out, std::string& error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot read script " + file.string() + " (" + std::strerror(errno) + ")";
            return false;
        }
        out.clear();
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || out.size() + size_t(n) > AppOptions::kMaxScriptBytes) {
                error = n < 0 ? "cannot read script " + file.string() + " (" + std::strerror(errno) + ")"
                              : "script " + file.string() + " is larger than " + std::to_string(AppOptions::kMaxScriptBytes) + " bytes";
                ::close(fd);
                return false;
            }
            out.append(buf, size_t(n));
        }
        ::close(fd);
        return true;
    }
    if (!engine::FileReader::readAll(file, out, error, AppOptions::kMaxScriptBytes)) {
        error = "cannot read script " + error;
        return false;
    }
    return true;
}

/// The store's values, for the head of a recording.
std::vector<ReplayFile::StoreValue> storeValues() {
    using engine::SettingsStore;
    std::vector<ReplayFile::StoreValue> out;
    for (const std::string& key : SettingsStore::keys()) {
        ReplayFile::StoreValue v;
        v.key = key;
        switch (SettingsStore::typeOf(key)) {
        case SettingsStore::Type::Int: v.type = "int"; v.value = std::to_string(SettingsStore::getInt(key)); break;
        case SettingsStore::Type::Float: {
            char b[40];
            // %a writes the float exactly, in hexadecimal, so strtod in applyStoreValues gets the
            // same value back: 0.1f becomes 0x1.99999ap-4. A rounded decimal could make the
            // replayed run drift from the recorded one.
            std::snprintf(b, sizeof b, "%a", double(SettingsStore::getFloat(key)));
            v.type = "float";
            v.value = b;
            break;
        }
        case SettingsStore::Type::String: v.type = "string"; v.value = SettingsStore::getString(key); break;
        case SettingsStore::Type::None: continue;
        }
        out.push_back(std::move(v));
    }
    return out;
}

// The inverse of storeValues. The type names must match the ones written there, since any name
// other than int or float is stored as a string.
void applyStoreValues(const std::vector<ReplayFile::StoreValue>& values) {
    using engine::SettingsStore;
    for (const auto& v : values) {
        if (v.type == "int") SettingsStore::setInt(v.key, int32_t(std::strtol(v.value.c_str(), nullptr, 10)));
        else if (v.type == "float") SettingsStore::setFloat(v.key, float(std::strtod(v.value.c_str(), nullptr)));
        else SettingsStore::setString(v.key, v.value);
    }
}

} // namespace

fs::path findContentDir() {
    if (char* base = SDL_GetBasePath()) {
        fs::path dir = base;
        SDL_free(base);
        std::error_code ec;
        // Installed: <prefix>/bin/formshift beside <prefix>/share/formshift, whatever the prefix.
        const fs::path installed = dir.parent_path().parent_path() / "share" / "formshift";
        if (fs::is_regular_file(installed / "build.json", ec)) return installed;
        // The build tree: content/ in a folder above the executable.
        for (int depth = 0; depth < 8 && !dir.empty(); ++depth) {
            if (fs::exists(dir / "content" / "build.json", ec)) return dir / "content";
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
    }
    return fs::current_path() / "content";
}

fs::path defaultDataDir(std::string& error) {
    char* pref = SDL_GetPrefPath("Formshift", "Formshift");
    if (!pref) {
        error = SDL_GetError();
        return {};
    }
    fs::path dir = pref;
    SDL_free(pref);
    return dir;
}

/// The log's first line: what ran, and when.
std::string sessionLine() {
    const std::time_t now = std::time(nullptr);
    char when[32] = "";
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
    return "Formshift " + std::string(FORMSHIFT_VERSION) + ", started " + when;
}

namespace {

/// A phase that lets the run go on returns this; any other value is the status it ends with.
constexpr int kGoOn = -1;

/// The log: warnings on stderr (every line with --verbose), every line in the file.
void openLog(const AppOptions& options, LogFile& logFile) {
    engine::Log::setDebugEcho(options.verbose);
    const fs::path folder = options.engine.dataDir.empty() ? LogFile::defaultFolder() : fs::path(options.engine.dataDir);
    std::string error;
    if (folder.empty()) fail("no per-user state folder (HOME is not set): no log file is kept");
    else if (!logFile.open(folder, sessionLine(), error)) fail("no log file: " + error);
}

/// The flags that shape the run: a replay brings its own seed, step, scene and store; a
/// recording takes a known seed and a fixed step.
int readRunFlags(AppOptions& options, ReplayFile& replay) {
    const bool replaying = !options.replay.empty();
    if (options.soak && (!options.record.empty() || !options.script.empty() || replaying)) {
        fail("--soak loads every scene by itself: it takes neither --script, --record nor --replay");
        return 2;
    }
    if (replaying) {
        if (!options.record.empty() || !options.script.empty()) {
            fail("--replay plays a recorded run: it takes neither --record nor --script");
            return 2;
        }
        std::string error;
        if (!replay.read(options.replay, error)) {
            fail("replay " + options.replay + ": " + error);
            return 2;
        }
        options.seed = replay.seed;
        options.fixedDt = replay.fixedDt;
        options.scene = replay.scene;
        options.frames.reset();
        options.seconds.reset();
    }
    if (!options.record.empty()) {
        // A recording is played back exactly: a known seed and a fixed step.
        if (!options.seed) options.seed = std::random_device{}();
        if (!options.fixedDt) options.fixedDt = 1.0f / 60.0f;
    }
    if (options.seed) engine::Random::seed(*options.seed);
    return kGoOn;
}

/// The content folder and the component registry, then the store: the player's (with the
/// --set assignments), or for a replay a scratch store in memory holding the recorded values.
int openContentAndStore(AppOptions& options, const ReplayFile& replay) {
    engine::EngineOptions& eo = options.engine;
    const bool replaying = !options.replay.empty();
    if (!options.contentGiven) eo.contentDir = findContentDir().string();
    engine::AssetCache::setContentRoot(eo.contentDir);
    registerAllComponents();
    if (replaying && ReplayFile::contentHash(eo.contentDir) != replay.content) {
        fail("replay " + options.replay + ": the content has changed since it was recorded");
        return 2;
    }
    if (replaying) {
        // A scratch store in memory: a replay never writes the player's progress.
        engine::SettingsStore::reset();
        applyStoreValues(replay.store);
        // Nor does it reach outside the game: the links the run opened stay closed.
        engine::Device::setLinkLauncher([](const std::string& url) {
            engine::Log::write("replay: the link " + engine::Log::excerpt(url) + " is not opened (a replay stays inside the game)");
            return true;
        });
        return kGoOn;
    }
    if (eo.dataDir.empty()) {
        std::string error;
        eo.dataDir = defaultDataDir(error).string();
        if (eo.dataDir.empty()) fail("no per-user data folder (" + error + "); progress is kept in memory only");
    }
    // End-of-frame saves go to the store's writer thread: a frame never waits for the disk.
    engine::SettingsStore::setBackgroundWrites(true);
    if (!eo.dataDir.empty()) engine::SettingsStore::open(fs::path(eo.dataDir) / "settings.json");
    applyStoreAssignments(options.sets);
    framecap::apply(); // the player's frame-rate setting, before the first frame
    return kGoOn;
}

/// The scene the run starts in (--scene, else the build list's first), loaded now.
int loadFirstScene(engine::World& world, const AppOptions& options) {
    std::string scene = options.scene;
    if (scene.empty()) {
        if (engine::SceneLoader::sceneNames().empty()) {
            fail("the build list names no scene");
            return 1;
        }
        scene = engine::SceneLoader::sceneNames().front();
    }
    std::string error;
    if (!engine::SceneLoader::loadNow(world, scene, error)) {
        fail("cannot load scene " + scene + ": " + error);
        return 1;
    }
    return kGoOn;
}

/// The --script file, read and checked before the first frame.
int loadScript(engine::World& world, Platform& platform, const AppOptions& options,
               std::unique_ptr<AutomationConsole>& console) {
    if (options.script.empty()) return kGoOn;
    std::string text, why;
    if (!readScript(options.script, text, why)) {
        fail(why);
        return 2;
    }
    console = std::make_unique<AutomationConsole>(world, &platform);
    if (!console->load(text, options.script)) {
        fail(console->error());
        return 2;
    }
    return kGoOn;
}

/// --screenshot after the run; a failed picture fails a run that had passed.
int takeScreenshot(Platform& platform, const AppOptions& options, int status) {
    if (options.screenshot.empty()) return status;
    std::string shotError;
    if (!platform.screenshot(options.screenshot, shotError)) {
        fail("screenshot " + options.screenshot + " failed: " + shotError);
        if (status == 0) status = 1;
    }
    return status;
}

/// The frame loop, until the script ends, --frames/--seconds are reached, the window closes,
/// the game quits or a signal asks to stop; with --record every frame is recorded. Returns
/// the run's status so far (the script's, or a failed recording's).
int runFrames(engine::World& world, Platform& platform, const AppOptions& options, AutomationConsole* console) {
    int status = 0;
    std::unique_ptr<ReplayRecorder> recorder;
    if (!options.record.empty()) {
        ReplayFile head;
        head.content = ReplayFile::contentHash(options.engine.contentDir);
        head.seed = *options.seed;
        head.fixedDt = *options.fixedDt;
        head.scene = world.sceneName();
        head.store = storeValues();
        recorder = std::make_unique<ReplayRecorder>(options.record, std::move(head));
        recorder->start();
    }
    g_stopRequested = 0;
    auto previousInt = std::signal(SIGINT, onStopSignal);
    auto previousTerm = std::signal(SIGTERM, onStopSignal);
    // The run's length in frames; with a fixed step --seconds is a whole number of frames
    // (summing the step would fall a hair short and run one frame too many).
    std::optional<uint64_t> frameLimit = options.frames;
    if (options.seconds && options.fixedDt) {
        // The step is a float (0.02 is 0.0199999996): a quotient a hair above a whole
        // number is that number.
        const double q = *options.seconds / double(*options.fixedDt);
        const auto n = uint64_t(q - std::floor(q) < 1e-4 ? std::floor(q) : std::ceil(q));
        frameLimit = frameLimit ? std::min(*frameLimit, n) : n;
    }
    uint64_t frames = 0;
    double elapsed = 0;
    const auto limitReached = [&] {
        if (frameLimit && frames >= *frameLimit) return true;
        return options.seconds && !options.fixedDt && elapsed >= *options.seconds;
    };
    platform.realDelta(); // start the real clock at the first frame, not at startup
    const auto startedAt = std::chrono::steady_clock::now();
    // Lines before the script's first wait run on the loaded scene, before its first frame.
    const auto scriptEnded = [&] { return console && console->step() != AutomationConsole::State::Running; };
    bool ended = scriptEnded();
    while (!ended && !limitReached()) {
        if (g_stopRequested || !platform.processEvents(world)) break;
        const float real = platform.realDelta();
        const float dt = options.fixedDt ? *options.fixedDt : real;
        world.tick(dt);
        ++frames;
        if (recorder) recorder->afterFrame(world, frames);
        elapsed += double(dt);
        ended = scriptEnded();
        platform.endFrame(world);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    {
        // The pace the run kept (the frame cap's test reads it from the log).
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
        char line[96];
        std::snprintf(line, sizeof line, "run: %llu frames in %.2f s of real time (%.1f fps)",
                      static_cast<unsigned long long>(frames), wall, wall > 0 ? double(frames) / wall : 0.0);
        engine::Log::debug(line); // the log file's, not the player's terminal
    }
    if (recorder) {
        std::string recordError;
        if (!recorder->finish(world, frames, recordError)) {
            fail("record: " + recordError);
            status = 1;
        }
    }
    if (console) {
        if (console->state() == AutomationConsole::State::Running) {
            // Cut short by --frames/--seconds, the window, a signal or the game's quit.
            fail(options.script + ": the run ended before the script did");
            status = 1;
        } else {
            status = console->status();
            if (console->state() == AutomationConsole::State::Failed) fail(console->error());
        }
    }
    return status;
}

/// The world and the platform, the first scene, then a soak, a replay or the frame loop.
int runWorld(AppOptions& options, const ReplayFile& replay) {
    engine::EngineOptions& eo = options.engine;
    engine::World world;
    std::unique_ptr<Platform> platform;
    if (!eo.headless) {
        platform = makeWindowPlatform(world, eo);
        if (!platform) {
            // Running on invisibly would look like a hang: say so, as --headless would have.
            fail("no window could be opened (no display?): use --headless to run without one, or --offscreen to render without a window");
            return 2;
        }
    }
    if (!platform) platform = makeHeadlessPlatform();
    installAllSystems(world, eo);
    OverlayConsoleLink overlayConsole(world, platform.get()); // the F1 overlay's prompt
    world.setEndOfFrameHook([] { engine::SettingsStore::flushIfDirty(); });

    if (!engine::SceneLoader::readBuildList()) {
        fail("cannot read the build list under " + eo.contentDir + " (use --content DIR)");
        return 1;
    }
    if (options.soak) {
        SoakPlan plan;
        plan.loops = *options.soak;
        plan.framesPerScene = options.soakFrames;
        plan.dt = options.fixedDt ? *options.fixedDt : 0.02f;
        return runSoak(world, *platform, plan, stdout);
    }
    if (const int status = loadFirstScene(world, options); status != kGoOn) return status;
    std::unique_ptr<AutomationConsole> console;
    if (const int status = loadScript(world, *platform, options, console); status != kGoOn) return status;
    // A replay plays instead of the frame loop.
    const int status = options.replay.empty() ? runFrames(world, *platform, options, console.get())
                                              : ReplayPlayer(replay).play(world, *platform, stdout);
    return takeScreenshot(*platform, options, status);
}

} // namespace

int runApp(const AppOptions& given) {
    AppOptions options = given;
    LogFile logFile;
    openLog(options, logFile);
    ReplayFile replay;
    int status = readRunFlags(options, replay);
    if (status == kGoOn) status = openContentAndStore(options, replay);
    if (status == kGoOn) status = runWorld(options, replay);
    // The one way out. The progress is written (a replay's scratch store is dropped instead):
    // progress that could not be written is a failed run, not a clean one (the store has
    // logged what was lost).
    if (!options.replay.empty()) engine::SettingsStore::reset();
    else if (!engine::SettingsStore::close() && status == 0) status = 1;
    return status;
}
