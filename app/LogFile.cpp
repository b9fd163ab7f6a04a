/*
 * Keeps a log file for each run. open() shifts the earlier logs up by one number, starts a fresh
 * file and gives engine::Log a callback that writes into it. That callback holds the raw stream
 * pointer, so the destructor takes it back before closing the stream.
 */
#include "app/LogFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

fs::path LogFile::defaultFolder() {
    // A relative path is passed over, as it would depend on the folder the game was started from.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return fs::path(state) / "Formshift";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / ".local" / "state" / "Formshift";
    return {};
}

bool LogFile::open(const fs::path& folder, const std::string& firstLine, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    const fs::path log = folder / "formshift.log";
    const auto numbered = [&](int n) { return fs::path(log.string() + "." + std::to_string(n)); };
    // Only regular files are moved along: whatever else sits at those names is left alone.
    for (int n = kKeptSessions; n >= 1; --n) {
        // Counting down frees each name before it is needed: formshift.log.3 goes to .4, then .2
        // to .3, and last the log itself to .1.
        const fs::path from = n == 1 ? log : numbered(n - 1);
        if (fs::is_regular_file(fs::symlink_status(from, ec))) fs::rename(from, numbered(n), ec);
    }
    // A link or anything but a regular file at the log's own name is not written through.
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "cannot write " + log.string() + ": " + std::strerror(errno);
        return false;
    }
    // From here the stream owns fd and fclose ends both; only when fdopen fails is fd closed by
    // hand.
    file_ = fdopen(fd, "w");
    if (!file_) {
        ::close(fd);
        error = "cannot write " + log.string();
        return false;
    }
    path_ = log;
    std::fprintf(file_, "%s\n", firstLine.c_str());
    std::fflush(file_);
    std::FILE* f = file_;
    engine::Log::setFileSink([f](std::string_view line, bool debug) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        if (!debug) std::fflush(f);
    });
    return true;
}

LogFile::~LogFile() {
    if (!file_) return;
    engine::Log::setFileSink({});
    std::fclose(file_);
}
