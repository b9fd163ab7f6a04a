#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
    std::function<void(const std::string&)> sink;
};
LogState& state() {
    static LogState s;
    return s;
}
// A long session must not grow without bound: keep the most recent lines.
constexpr size_t kMaxLines = 100000;
} // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.emplace_back(line);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.sink) s.sink(s.lines.back());
}

const std::vector<std::string>& Log::lines() { return state().lines; }

bool Log::contains(std::string_view text) {
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setSink(std::function<void(const std::string&)> sink) { state().sink = std::move(sink); }

} // namespace engine
