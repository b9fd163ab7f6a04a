#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: one plain line per call, no levels.
/// Lines go to stderr (unless muted) and are kept for `expect-log` and tests.
class Log {
public:
    static void write(std::string_view line);
    /// Every line written since the start or the last `clear()`.
    static const std::vector<std::string>& lines();
    static bool contains(std::string_view text);
    static void clear();
    /// Mute stderr echo (tests keep the lines without the noise).
    static void setEcho(bool echo);
    /// An extra sink, e.g. the debug overlay's console; empty function removes it.
    static void setSink(std::function<void(const std::string&)> sink);
    /// A bad value as a log line quotes it: whole when short, else its first `max` bytes (cut
    /// before a partial UTF-8 character) and "... (N bytes)", so a 5 MB string logs a line.
    static std::string excerpt(std::string_view text, size_t max = kExcerptBytes);
    static constexpr size_t kExcerptBytes = 60;
};

} // namespace engine
