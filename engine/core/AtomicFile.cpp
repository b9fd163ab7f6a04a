/*
 * Replaces a file by writing a temp file beside it and renaming that over the target. replace()
 * first follows links to the real file, then creates, writes, syncs and closes the temp file,
 * renames it and syncs the folder; each step relies on the one before. A failure up to the rename
 * removes the temp file and leaves the target as it was, except in the simulated crash.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40; // as the kernel's own limit on a chain of links

std::string errnoText(int err) { return std::strerror(err); }

// One write may take only part of the data: if 6 of 10 bytes go out, the loop continues at byte 6
// with 4 left. A call interrupted by a signal is repeated.
bool writeAll(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // some filesystems refuse to sync a folder; the rename itself is done
    ::close(fd);
}

/// Removes `temp` unless it is a folder (which is not ours to remove).
bool unlinkTemp(const fs::path& temp) {
    struct stat st {};
    // lstat looks at a link itself, not its target. A name that does not exist counts as removed,
    // since it is free to use.
    if (::lstat(temp.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return false;
    return ::unlink(temp.c_str()) == 0 || errno == ENOENT;
}

int createTemp(const fs::path& temp) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST && unlinkTemp(temp)) fd = ::open(temp.c_str(), flags, 0600);
    return fd;
}

} // namespace

fs::path AtomicFile::tempFor(const fs::path& file) {
    fs::path t = file;
    t += ".tmp";
    return t;
}

fs::path AtomicFile::resolveLinks(const fs::path& file, std::string& error) {
    fs::path p = file;
    for (int n = 0; n <= kMaxLinks; ++n) {
        std::error_code ec;
        // A file that does not exist yet is no link, so its path is returned and a first save
        // works.
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            error = "cannot read the link " + p.string() + ": " + ec.message();
            return {};
        }
        // A relative target is read from the link's folder: "/a/x" pointing to "b/y" gives
        // "/a/b/y".
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    error = file.string() + " is a chain of more than " + std::to_string(kMaxLinks) + " links";
    return {};
}

void AtomicFile::removeStaleTemp(const fs::path& file) {
    std::string error;
    const fs::path real = resolveLinks(file, error);
    unlinkTemp(tempFor(file));
    if (!real.empty() && real != file) unlinkTemp(tempFor(real));
}

bool AtomicFile::replace(const fs::path& file, std::string_view text, std::string& error, long crashAfterBytes) {
    const fs::path target = resolveLinks(file, error);
    if (target.empty()) return false;
    const fs::path temp = tempFor(target);
    const int fd = createTemp(temp);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + errnoText(errno);
        return false;
    }
    int err = 0;
    if (crashAfterBytes >= 0) {
        // The process "dies" here: part of the temp file is written, nothing else happens.
        writeAll(fd, text.data(), std::min(text.size(), size_t(crashAfterBytes)), err);
        ::close(fd);
        error = "save interrupted after " + std::to_string(crashAfterBytes) + " bytes (simulated crash)";
        return false;
    }
    bool ok = writeAll(fd, text.data(), text.size(), err);
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    // Closes the file in every case, but keeps the earlier error if there was one.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        error = "cannot write " + temp.string() + ": " + errnoText(err);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // The message is built before the unlink, which could change errno.
        error = "cannot replace " + target.string() + ": " + errnoText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(target.parent_path());
    return true;
}

} // namespace engine
