#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

/// The session's log file, for a player to attach to a bug report: formshift.log in the
/// per-user state folder ($XDG_STATE_HOME/Formshift, else ~/.local/state/Formshift), or in the
/// data folder given by --data-dir. Each start moves the earlier logs along (formshift.log.1 is
/// the last session's, up to formshift.log.4) and begins with a line naming the version.
/// Every line of the engine's log is filed: warnings at once (flushed, so a crash keeps them),
/// trace lines buffered.
class LogFile {
public:
    static constexpr int kKeptSessions = 4;

    /// The folder the log goes to when no data folder is given; empty when there is no home.
    static std::filesystem::path defaultFolder();
    /// Rotates and opens `folder`/formshift.log, writes `firstLine` and files every log line
    /// from now on. False (and the reason) when the folder cannot hold it: the game runs on.
    bool open(const std::filesystem::path& folder, const std::string& firstLine, std::string& error);
    ~LogFile();
    const std::filesystem::path& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};
