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
};

} // namespace engine
