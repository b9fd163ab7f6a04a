/*
 * Reads a whole file into a string through one POSIX descriptor and turns a refusal into a message
 * that starts with the file's path. The type is judged on the open descriptor, the size is
 * compared with the limit before reading and again for each chunk, and the failure paths after a
 * successful open close the descriptor.
 */
#include "engine/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string notRegular(const std::filesystem::path& file, unsigned mode) {
    return file.generic_string() + ": is " + FileReader::kindOf(mode) + ", not a regular file";
}

} // namespace

const char* FileReader::kindOf(unsigned mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// stat follows links, so a link to a regular file passes; `error` is written only when the result
// is false.
bool FileReader::regularOrMissing(const std::filesystem::path& file, std::string& error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return true; // missing (or unreadable): the loader says so
    if (S_ISREG(st.st_mode)) return true;
    error = notRegular(file, st.st_mode);
    return false;
}

bool FileReader::readAll(const std::filesystem::path& file, std::string& out, std::string& error, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer, and fstat
    // on the open file then tells what it is (no window between a check and the open).
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = file.generic_string() + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = notRegular(file, st.st_mode);
        ::close(fd);
        return false;
    }
    // Also closes the descriptor, so the caller has to return at once.
    const auto tooLarge = [&] {
        error = file.generic_string() + ": is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    };
    if (uint64_t(st.st_size) > maxBytes) return tooLarge();
    out.clear();
    out.reserve(size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal arrived before any byte was read, so trying again loses nothing.
            if (errno == EINTR) continue;
            error = file.generic_string() + ": cannot be read (" + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        // Tested before the append, so `out` never exceeds maxBytes: with a limit of 100000 and
        // 65536 bytes held, a chunk of 40000 would make 105536 and is refused.
        if (out.size() + size_t(n) > maxBytes) return tooLarge();
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

} // namespace engine
