#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: one plain line per call.
/// Lines are kept for `expect-log` and tests, and go to stderr (unless muted) and to the file
/// sink (the app's log file). A line of `debug()` is the game's own trace ("currentplayer
/// :..."), kept and filed like any other but shown on stderr only when debug echo is on, so
/// a player's terminal shows the warnings and errors alone.
class Log {
public:
    static void write(std::string_view line);
    /// A trace line: kept and filed, on stderr only with setDebugEcho(true) (the default).
    static void debug(std::string_view line);
    /// Every line written since the start or the last `clear()`.
    static const std::vector<std::string>& lines();
    static bool contains(std::string_view text);
    static void clear();
    /// Mute stderr echo (tests keep the lines without the noise).
    static void setEcho(bool echo);
    /// Whether debug() lines go to stderr too (the app turns it off unless --verbose).
    static void setDebugEcho(bool echo);
    /// Where every line is filed (the app's log file): the line and whether it is a trace.
    static void setFileSink(std::function<void(std::string_view, bool debug)> sink);
    /// A bad value as a log line quotes it: whole when short, else its first `max` bytes (cut
    /// before a partial UTF-8 character) and "... (N bytes)", so a 5 MB string logs a line.
    static std::string excerpt(std::string_view text, size_t max = kExcerptBytes);
    static constexpr size_t kExcerptBytes = 60;
};

} // namespace engine
