#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameComponent;
class SceneObject;
class World;
} // namespace engine
class Platform;

/// The automation console: plays the game from a script, one command per line, or runs
/// single lines typed into the debug overlay.
///
/// Script syntax: one command per line; blank lines and lines starting with `#` are skipped.
/// Arguments are separated by spaces; "double quotes" keep spaces together (object names
/// with spaces, texts). The last argument of call, store-set, expect-field and expect-log
/// is the rest of the line.
///
///   wait SECONDS            advance frames until that much game time has passed; in frames
///                           where game time is frozen (time scale 0) real time counts
///                           instead, so a wait never hangs on a paused game
///   frames N                advance N frames
///   call PATH COMPONENT OPERATION [ARG]
///                           an operation by name (PATH `*`: the first active COMPONENT);
///                           an object argument is given as a path
///   press|hold|release PATH the "press"/"hold"/"release" operation of the first component
///                           at PATH that has one (buttons)
///   axis NAME VALUE, key NAME down|up   input overrides (the input backend adds them)
///   set-active PATH true|false
///   store-set KEY int|float|string VALUE,  store-get KEY
///   expect-store KEY VALUE  compared as the stored type; VALUE `missing` expects no key
///   expect-active PATH true|false        the object is active in the scene (parents too)
///   expect-field PATH COMPONENT FIELD VALUE
///                           the field's data form against VALUE read as JSON (numbers
///                           within a small tolerance), or as text if VALUE is not JSON
///   expect-log TEXT         a log line containing TEXT was written (since the start of
///                           the process or the last Log::clear)
///   expect-scene NAME       the active scene's name
///   screenshot FILE         through the platform's renderer
///   quit [STATUS]           ends the run with STATUS (default 0; 0 to 255)
///
/// Object paths are names from the scene root ("/LevelManager/Canvas/StartButton") over the
/// active scene and the objects kept across loads. A failed expectation or a bad line (an
/// unknown command, a missing argument, an object that is not there) stops the script with
/// "file:line: ..." naming what was expected and what was found; the run's status is then 1.
class AutomationConsole {
public:
    class Context;
    /// A command: true when the line succeeded; otherwise `output` says why.
    using Command = std::function<bool(Context&)>;

    /// What a command sees: the console, the world and the line's arguments.
    class Context {
    public:
        AutomationConsole& console;
        engine::World& world;
        const std::string& command;
        /// Arguments after the command, unquoted.
        const std::vector<std::string>& args;
        /// Text for the user (the result, or why the command failed).
        std::string& output;
        /// The raw rest of the line from argument `index` on (unquoted if it is one quoted
        /// token); empty when there are fewer arguments.
        std::string rest(size_t index) const;
        bool fail(std::string message) {
            output = std::move(message);
            return false;
        }
        /// Fails with a usage line unless there are at least `n` arguments.
        bool need(size_t n, std::string_view usage);

    private:
        friend class AutomationConsole;
        Context(AutomationConsole& c, engine::World& w, const std::string& cmd, const std::vector<std::string>& a,
                const std::vector<size_t>& offsets, std::string_view line, std::string& out)
            : console(c), world(w), command(cmd), args(a), output(out), offsets_(offsets), line_(line) {}
        const std::vector<size_t>& offsets_;
        std::string_view line_;
    };

    enum class State { Idle, Running, Finished, Failed };

    /// `platform` may be null (no screenshots then).
    AutomationConsole(engine::World& world, Platform* platform);

    /// Adds or replaces a command for every console (the input backend adds `axis` and `key`).
    static void addCommand(std::string name, Command command);
    /// Drops commands added with addCommand (tests).
    static void resetCommands();
    /// Sees every line any console runs (scripts and the overlay's prompt), before it runs:
    /// the recorder of a replay keeps them. Empty: none.
    static void setLineObserver(std::function<void(std::string_view line)> observer);

    // --- scripts ------------------------------------------------------------------------
    /// Loads a script; `name` is used in messages ("name:line: ..."). False (state Failed,
    /// status 2, error() saying why) for a script that is refused before it plays: a `quit`
    /// whose status is not a whole number from 0 to 255.
    bool load(std::string_view text, std::string_view name);
    /// Runs lines until one waits, the script ends or fails. Call once after every frame.
    State step();
    /// Loads a script and plays it to its end against the world: step, then a frame of
    /// `dt` real seconds, until it finishes. Returns the exit status (0 passed, 1 failed, or
    /// the status given to quit). `maxFrames` bounds a script that would never end (status 1).
    int runScript(std::string_view text, std::string_view name, float dt = 0.02f, uint64_t maxFrames = 10'000'000);

    State state() const { return state_; }
    /// 0 when the script ran to its end, the quit status, 1 on a failure, 2 for a refused script.
    int status() const { return status_; }
    /// "file:line: what was expected, what was found" of the failure, if any.
    const std::string& error() const { return error_; }
    /// Lines printed by commands such as store-get while a script ran.
    void setPrinter(std::function<void(const std::string&)> printer) { printer_ = std::move(printer); }

    // --- one line at a time -------------------------------------------------------------
    /// Runs one line now (the overlay's console). wait and frames only work in scripts.
    bool execute(std::string_view line, std::string& output);

    // --- for commands -------------------------------------------------------------------
    engine::World& world() { return world_; }
    Platform* platform() { return platform_; }
    /// The object at a path, or nullptr.
    engine::SceneObject* findObject(std::string_view path) const;
    /// Blocks the script until that many frames have passed / game seconds have passed.
    void waitFrames(uint64_t frames);
    void waitSeconds(double seconds);
    /// Waits until `done` holds (checked after every frame) or `seconds` have passed, counted
    /// as `wait` counts them; the next line then checks what came of it.
    void waitUntil(std::function<bool()> done, double seconds);
    /// Ends the run with this status.
    void quit(int status);
    bool scripting() const { return scripting_; }

private:
    bool runLine(std::string_view line, std::string& output);
    bool waiting();

    engine::World& world_;
    Platform* platform_;
    struct Line {
        int number;
        std::string text;
    };
    std::vector<Line> lines_;
    size_t next_ = 0;
    std::string name_;
    State state_ = State::Idle;
    int status_ = 0;
    std::string error_;
    bool scripting_ = false;
    bool quitRequested_ = false;

    enum class WaitKind { None, Frames, Seconds, Until };
    WaitKind wait_ = WaitKind::None;
    uint64_t waitUntilFrame_ = 0;
    double waitRemaining_ = 0;
    double lastGameTime_ = 0;
    double lastRealTime_ = 0;
    std::function<bool()> until_;
    std::function<void(const std::string&)> printer_;
};
