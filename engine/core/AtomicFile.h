#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Replacing a small file so that a crash at any moment leaves either the old text or the
/// new one, never a mix: the text goes to "<file>.tmp" in the same folder, which is synced,
/// renamed over the file, and the folder synced.
///
/// The temp file is created fresh (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600): a link or a
/// file someone else put at that name is never written through or reused; a leftover one is
/// removed (the name, not what a link points at) and the create tried once more. A folder
/// at that name is left alone and the replace fails, saying so. The name is fixed: callers
/// make sure one process at a time replaces a given file (the store locks its folder).
///
/// What may be replaced: a regular file, nothing yet, or a chain of symbolic links that ends
/// at a regular file the user owns (or at nothing yet). The link is kept and its target is
/// replaced: the temp file goes beside the target, so the rename stays within one folder and
/// stays atomic. Anything else (a folder, a FIFO, a device, a socket, a link to one of those
/// or to another user's file, a loop of links) is refused and left exactly as it is.
/// Thread-safe as long as no two threads replace the same file at once.
class AtomicFile {
public:
    /// What stands at a path that is to be replaced.
    struct Probe {
        enum class Kind {
            Missing, ///< nothing yet (or a link to nothing yet): a replace creates `real`
            File,    ///< a regular file, or a link to a regular file the user owns
            Foreign, ///< anything else: never written, renamed or removed
        };
        Kind kind = Kind::Missing;
        std::filesystem::path real; ///< the end of the chain of links (the path itself if none)
        bool viaLink = false;
        /// For Foreign: what it is, to follow the path in a log line ("is a FIFO", "is a link
        /// to a device (/dev/zero)", "is a loop of symbolic links (a -> b -> a)").
        std::string why;
    };
    static Probe probe(const std::filesystem::path& file);

    /// Writes `text` to `file`. False with `error` naming the file and the cause; the previous
    /// file is untouched then, and no temp file is left. A short write (a full disk, a
    /// file-size limit) is a failed replace. With `crashAfterBytes` >= 0 the write "dies"
    /// after that many bytes of the temp file, as a killed process would (tests): the temp
    /// file stays behind.
    static bool replace(const std::filesystem::path& file, std::string_view text, std::string& error,
                        long crashAfterBytes = -1);
    /// Removes a temp file left by an interrupted replace of `file` (a regular file or a link,
    /// never a folder; beside a link's target only when that target may be replaced). Run
    /// once before a file's first replace.
    static void removeStaleTemp(const std::filesystem::path& file);
    static std::filesystem::path tempFor(const std::filesystem::path& file);
};

} // namespace engine
