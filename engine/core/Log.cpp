#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
    bool debugEcho = true;
    std::function<void(std::string_view, bool)> fileSink;
};
// A long session must not grow without bound: keep the most recent lines.
constexpr size_t kMaxLines = 100000;
// Room for the lines of a session's start, so that a short line written in play (one that
// fits a string's own buffer) takes no memory.
constexpr size_t kReservedLines = 4096;
LogState& state() {
    static LogState s = [] {
        LogState fresh;
        fresh.lines.reserve(kReservedLines);
        return fresh;
    }();
    return s;
}
} // namespace

namespace {
void keep(std::string_view line, bool debug) {
    auto& s = state();
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.emplace_back(line);
    if (s.echo && (!debug || s.debugEcho)) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.fileSink) s.fileSink(line, debug);
}
} // namespace

void Log::write(std::string_view line) { keep(line, false); }
void Log::debug(std::string_view line) { keep(line, true); }

const std::vector<std::string>& Log::lines() { return state().lines; }

bool Log::contains(std::string_view text) {
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::string Log::excerpt(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    size_t cut = max;
    // Back up over continuation bytes (10xxxxxx) so that the cut does not split a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setDebugEcho(bool echo) { state().debugEcho = echo; }
void Log::setFileSink(std::function<void(std::string_view, bool)> sink) { state().fileSink = std::move(sink); }

} // namespace engine
