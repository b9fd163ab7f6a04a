#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The persistent key-value store: 32-bit ints, floats and strings by case-sensitive key.
///
/// Writes are visible at once and persisted at the end of the frame (the world's end-of-frame
/// hook calls flushIfDirty) and at exit (close). A save replaces the file atomically: the
/// values go to a temp file in the same folder, which is synced, renamed over the store and
/// the folder synced, so a crash mid-save leaves the previous file whole.
///
/// The file is JSON with typed values:
///     {"version": 1, "values": {"Cash": {"type": "int", "value": 1200},
///                               "music": {"type": "float", "value": 0.5}}}
/// A file that is empty, truncated, not JSON or of the wrong shape is set aside beside the
/// store as "<name>.corrupt-YYYYMMDD-HHMMSS" (UTC), one warning is logged and the game starts
/// from defaults. A save that fails (disk full, read-only folder) keeps the old file, logs
/// once per run of failures, keeps the values in memory and is retried at the next flush.
///
/// Without open() the store lives in memory only (tests, tools). Main thread only (the
/// optional background writer only ever sees a finished copy of the file's text).
class SettingsStore {
public:
    enum class Type { None, Int, Float, String };

    /// A read of a missing key, or of a key stored with another type, returns `def`.
    static int32_t getInt(std::string_view key, int32_t def = 0);
    static float getFloat(std::string_view key, float def = 0.0f);
    static std::string getString(std::string_view key, std::string_view def = "");
    /// A write replaces the key's value and its type.
    static void setInt(std::string_view key, int32_t value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static Type typeOf(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static std::vector<std::string> keys();

    /// Reads the store at `file` (a missing file is a fresh store). The folder is created if
    /// needed. An open store is closed (and flushed) first. False when the file was corrupt
    /// or unreadable (the store then starts empty; the reason is logged).
    static bool open(const std::filesystem::path& file);
    /// Flushes and forgets the file and the values.
    static void close();
    static bool isOpen();
    static const std::filesystem::path& file();

    /// Writes the file now; false (logged once per streak of failures) if it could not.
    /// Without an open file there is nothing to write to: false, no log.
    static bool save();
    /// Saves if anything changed since the last successful save (the end of every frame).
    /// With background writes the save is handed to the store's writer thread and this
    /// returns at once; the outcome is reported (and a failure retried) at a later flush.
    static void flushIfDirty();
    static bool dirty();

    /// End-of-frame saves on a writer thread, so that a frame never waits for the disk (an
    /// fsync can take many milliseconds; a slider being dragged changes a key every frame).
    /// save() and close() still write at once, after any background save has finished.
    /// Off by default (tests read the file right after a flush); the app turns it on.
    static void setBackgroundWrites(bool on);
    static bool backgroundWrites();
    /// Waits for a background save under way and reports its outcome; true unless the last
    /// save failed.
    static bool waitForWrites();

    /// Test hook: the next save dies after writing `bytes` bytes of the temp file, as if the
    /// process had been killed there (the temp file is left behind, nothing is renamed).
    static void simulateCrashDuringNextSave(size_t bytes);

    /// Back to an empty, closed, in-memory store without writing anything (tests).
    static void reset();
};

} // namespace engine
