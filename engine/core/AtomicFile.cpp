/*
 * Replaces a file by writing a temp file beside it and renaming that over the old one. Links are
 * followed first, to find the real target and to refuse whatever may not be replaced; the temp
 * file is then created, written, synced and renamed, and last the folder is synced. That order is
 * what keeps either the old or the new text whole. No state is kept between calls, and failures
 * come back as text.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/FileReader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40; // as the kernel's own limit on a chain of links

std::string errnoText(int err) { return std::strerror(err); }

/// Writes everything or fails: a write that makes no progress (a full disk, a file-size
/// limit with SIGXFSZ ignored) is an error, never a silently short file.
bool writeAll(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        // A return of 0 sets no errno, so a full disk is given as the cause.
        if (n == 0) {
            err = ENOSPC;
            return false;
        }
        // A partial write is normal: if 4 of 10 bytes went out, the next round starts at byte 4
        // with 6 left.
        data += n;
        size -= size_t(n);
    }
    return true;
}

std::string writeError(int err, size_t size) {
    std::string text = errnoText(err);
    if (err == EFBIG)
        text += " (the process's file-size limit, ulimit -f, is below the " + std::to_string(size) + " bytes to write)";
    return text;
}

void syncFolder(const fs::path& folder) {
    // An empty folder means a bare file name, which lies in the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // some filesystems refuse to sync a folder; the rename itself is done
    ::close(fd);
}

bool isFolder(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// Removes `temp` unless it is a folder (which is not ours to remove).
bool unlinkTemp(const fs::path& temp) {
    struct stat st {};
    // True means the name is free now, also when nothing stood there.
    if (::lstat(temp.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return false;
    return ::unlink(temp.c_str()) == 0 || errno == ENOENT;
}

/// A fresh temp file, or -1 with `error` set.
int createTemp(const fs::path& temp, std::string& error) {
    // With O_EXCL the open fails if anything has the name, even a link to nothing.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST && unlinkTemp(temp)) fd = ::open(temp.c_str(), flags, 0600);
    if (fd >= 0) return fd;
    // Saved first, because the lstat in isFolder() can overwrite errno.
    const int err = errno;
    if (isFolder(temp)) error = "cannot create " + temp.string() + ": a folder is in its place (left alone)";
    else error = "cannot create " + temp.string() + ": " + errnoText(err);
    return -1;
}

} // namespace

fs::path AtomicFile::tempFor(const fs::path& file) {
    fs::path t = file;
    // Appends to the whole name: "a.json" gives "a.json.tmp", so "a.json" and "a.xml" do not share
    // a temp file.
    t += ".tmp";
    return t;
}

AtomicFile::Probe AtomicFile::probe(const fs::path& file) {
    Probe p;
    std::vector<fs::path> chain{file.lexically_normal()};
    fs::path at = file;
    // Makes up to 41 rounds: 40 links can be followed, and the last round examines what the 40th
    // points at.
    for (int n = 0; n <= kMaxLinks; ++n) {
        struct stat st {};
        p.real = at;
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT) return p; // Missing: a replace creates it
            p.kind = Probe::Kind::Foreign;
            p.why = (p.viaLink ? "leads to " + at.string() + ", which " : std::string()) + "cannot be examined (" +
                    errnoText(errno) + ")";
            return p;
        }
        if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            const fs::path target = fs::read_symlink(at, ec);
            if (ec) {
                p.kind = Probe::Kind::Foreign;
                p.why = "is a link that cannot be read (" + ec.message() + ")";
                return p;
            }
            p.viaLink = true;
            // A relative target counts from the link's own folder: "a/b" pointing to "c" leads to
            // "a/c". Normalising lets the loop test compare paths by their text.
            at = (target.is_absolute() ? target : at.parent_path() / target).lexically_normal();
            // Searched before the push, or each path would match itself; pushed even so, to let
            // the message end on the repeated name.
            const bool loop = std::find(chain.begin(), chain.end(), at) != chain.end();
            chain.push_back(at);
            if (loop) {
                p.kind = Probe::Kind::Foreign;
                p.real.clear();
                p.why = "is a loop of symbolic links (";
                for (size_t i = 0; i < chain.size(); ++i) p.why += (i ? " -> " : "") + chain[i].string();
                p.why += ")";
                return p;
            }
            continue;
        }
        // The owner matters only when a link led here; a file named directly passes whoever owns
        // it.
        if (S_ISREG(st.st_mode) && (!p.viaLink || st.st_uid == ::geteuid())) {
            p.kind = Probe::Kind::File;
            return p;
        }
        p.kind = Probe::Kind::Foreign;
        if (!p.viaLink) p.why = std::string("is ") + FileReader::kindOf(st.st_mode);
        else if (S_ISREG(st.st_mode)) p.why = "is a link to a file of another user (" + at.string() + ")";
        else p.why = std::string("is a link to ") + FileReader::kindOf(st.st_mode) + " (" + at.string() + ")";
        return p;
    }
    p.kind = Probe::Kind::Foreign;
    p.real.clear();
    p.why = "is a chain of more than " + std::to_string(kMaxLinks) + " links";
    return p;
}

void AtomicFile::removeStaleTemp(const fs::path& file) {
    // Clears the name beside the given path whatever probe() says; the one beside a link's target
    // goes only if that target may be replaced.
    unlinkTemp(tempFor(file));
    const Probe p = probe(file);
    if (p.kind != Probe::Kind::Foreign && p.real != file) unlinkTemp(tempFor(p.real));
}

bool AtomicFile::replace(const fs::path& file, std::string_view text, std::string& error, long crashAfterBytes) {
    const Probe p = probe(file);
    if (p.kind == Probe::Kind::Foreign) {
        error = file.string() + " " + p.why + ": left as it is, not replaced";
        return false;
    }
    const fs::path& target = p.real;
    const fs::path temp = tempFor(target);
    const int fd = createTemp(temp, error);
    if (fd < 0) return false;
    int err = 0;
    if (crashAfterBytes >= 0) {
        // The process "dies" here: part of the temp file is written, nothing else happens.
        writeAll(fd, text.data(), std::min(text.size(), size_t(crashAfterBytes)), err);
        ::close(fd);
        error = "save interrupted after " + std::to_string(crashAfterBytes) + " bytes (simulated crash)";
        return false;
    }
    bool ok = writeAll(fd, text.data(), text.size(), err);
    // Must come before the rename, or a power loss could leave the new name on a file whose data
    // never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    // The close runs in either case, and its error is recorded only if nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        error = "cannot write " + temp.string() + ": " + writeError(err, text.size());
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + target.string() + ": " + errnoText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself last through a power loss. Its outcome is not reported, as the new
    // text is already in place.
    syncFolder(target.parent_path());
    return true;
}

} // namespace engine
