#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

/// The unprivileged user a root test runs its player's session as.
inline constexpr uid_t kNobody = 65534;

/// How a child process ended and what it reported.
struct ChildRun {
    std::string report;          ///< what the body returned ("SKIP ..." when it could not run)
    bool exitedNormally = false;
    std::string status;          ///< how it ended, for a failure message
};

/// Runs `body` in a forked child and brings back what it returns. With `unprivileged`, a test
/// running as root first becomes nobody (root reads and writes any file, which would hide
/// what a player meets); a child that cannot reports "SKIP cannot become nobody".
inline ChildRun runInChild(bool unprivileged, const std::function<std::string()>& body) {
    ChildRun run;
    int out[2];
    if (::pipe(out) != 0) {
        run.status = "no pipe";
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        std::string report;
        if (unprivileged && ::geteuid() == 0 &&
            (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0))
            report = "SKIP cannot become nobody";
        else
            report = body();
        for (size_t at = 0; at < report.size();) {
            const ssize_t n = ::write(out[1], report.data() + at, report.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) run.report.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.status = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                     : "exit status " + std::to_string(WEXITSTATUS(status));
    return run;
}
