#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// Reading input files (scenes, templates, assets) whole. Only regular files are read, or
/// links to them: opening a FIFO would block the load until some other process writes to it,
/// a device such as /dev/zero never ends, and a folder holds no text.
class FileReader {
public:
    /// The whole file. False with `error` "<file>: cannot be opened (<reason>)" or "<file>:
    /// is a FIFO, not a regular file" (a folder, a device, a socket likewise), or "<file>:
    /// is larger than N bytes" when it holds more than `maxBytes` (also when it grows past
    /// that while being read).
    static bool readAll(const std::filesystem::path& file, std::string& out, std::string& error,
                        size_t maxBytes = kMaxBytes);
    /// What readAll takes by default: no content or input file of the game comes near it.
    static constexpr size_t kMaxBytes = size_t(512) << 20;
    /// For loaders that open the file themselves (images, sounds): false with `error` as
    /// above when `file` exists and is not a regular file. A missing file passes, so that the
    /// loader reports it in its own words.
    static bool regularOrMissing(const std::filesystem::path& file, std::string& error);
    /// "a FIFO", "a folder", "a device", "a socket" or "not a regular file" for the mode of
    /// a stat result.
    static const char* kindOf(unsigned mode);
};

} // namespace engine
