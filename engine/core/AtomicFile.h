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
/// removed (the name, not what a link points at) and the create tried once more.
///
/// When the file itself is a symbolic link the link is kept and its target is replaced: the
/// temp file goes beside the target, so the rename stays within one folder and stays atomic.
/// Thread-safe as long as no two threads replace the same file at once.
class AtomicFile {
public:
    /// Writes `text` to `file`. False with `error` naming the file and the cause; the previous
    /// file is untouched then. With `crashAfterBytes` >= 0 the write "dies" after that many
    /// bytes of the temp file, as a killed process would (tests): the temp file stays behind.
    static bool replace(const std::filesystem::path& file, std::string_view text, std::string& error,
                        long crashAfterBytes = -1);
    /// Removes a temp file left by an interrupted replace of `file` (a regular file or a link,
    /// never a folder). Run once before a file's first replace.
    static void removeStaleTemp(const std::filesystem::path& file);
    /// Where `file`'s text really lives: `file` itself, or the end of its chain of links
    /// (relative links are read from their own folder). Empty with `error` set for a loop.
    static std::filesystem::path resolveLinks(const std::filesystem::path& file, std::string& error);
    static std::filesystem::path tempFor(const std::filesystem::path& file);
};

} // namespace engine
