#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The persistent key-value store: 32-bit ints, floats and strings by case-sensitive key.
///
/// Writes are visible at once and persisted at the end of the frame (the world's end-of-frame
/// hook calls flushIfDirty) and at exit (close). A save replaces the file atomically
/// (AtomicFile), so a crash mid-save leaves the previous file whole, and once it is in place
/// writes the same text to "<name>.backup" the same way. The file's format is StoreFile's:
/// typed values and a checksum over them.
///
/// Loading: a file that is unreadable, empty, not JSON, nested too deep, of the wrong shape
/// or whose checksum differs is set aside beside the store as "<name>.corrupt-YYYYMMDD-HHMMSS"
/// (UTC) and the store reads the backup instead; only when the backup is unusable too (it is
/// set aside the same way) does the game start from defaults. Either way one line is logged.
/// A start that reads a good store brings a backup that differs up to date with it.
///
/// Sessions that save nothing (they read, then keep their changes in memory, and say so in
/// one line): a second copy of the game on the same folder (open() takes an flock on the
/// folder, held until close); anything at the store's or the backup's path that is not a
/// regular file, or a link to a regular file the user owns (left exactly as it is); a
/// damaged copy that cannot be set aside (so that it is never replaced by a game started
/// from less).
///
/// A save that fails (disk full, read-only folder, a file-size limit: open() ignores SIGXFSZ
/// so that such a write fails instead of killing the game) keeps the old file and the values
/// in memory, logs once per run of failures, and is tried again at a later flush, backing off
/// from 0.25 s to 2 s between tries; changes that are still unsaved at close are reported in
/// one line.
///
/// Without open() the store lives in memory only (tests, tools). Main thread only (the
/// optional writer thread only ever sees a finished copy of the file's text).
class SettingsStore {
public:
    enum class Type { None, Int, Float, String };

    /// A read of a missing key, or of a key stored with another type, returns `def`.
    static int32_t getInt(std::string_view key, int32_t def = 0);
    static float getFloat(std::string_view key, float def = 0.0f);
    static std::string getString(std::string_view key, std::string_view def = "");
    /// A write replaces the key's value and its type.
    static void setInt(std::string_view key, int32_t value);
    /// Adds `delta` to the int at `key` (`def` when missing or of another type), saturating
    /// at the int32 limits instead of overflowing; writes and returns the sum. Every change
    /// of a stored count (cash, unlocked levels) goes through here.
    static int32_t addInt(std::string_view key, int32_t delta, int32_t def = 0);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static Type typeOf(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static std::vector<std::string> keys();

    /// Reads the store at `file` (a missing file and no backup is a fresh store). The folder
    /// is created if needed, locked, and a temp file left by a killed save removed. An open
    /// store is closed (and flushed) first. False when something was wrong with the files
    /// (logged in one line): the store then holds the backup's values, or starts empty when
    /// the backup is unusable too.
    static bool open(const std::filesystem::path& file);
    /// Flushes and forgets the file and the values, and lets go of the folder's lock. False
    /// (and one line logged) when changes made since the last successful save could not be
    /// written: they are lost. A session that saves nothing by design logs that its changes
    /// were not saved and returns true.
    static bool close();
    static bool isOpen();
    static const std::filesystem::path& file();
    /// Where the copy of the last good save lives ("<file>.backup"); empty when not open.
    static std::filesystem::path backupFile();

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
    /// Waits for a background save under way and reports its outcome; true unless the last
    /// save failed.
    static bool waitForWrites();

    /// Test hook: the clock (seconds) that paces the tries after a failed save; an empty
    /// function restores the steady clock. Kept across open and close, not across reset.
    static void setRetryClock(std::function<double()> now);
    /// Test hook: the next save dies after writing `bytes` bytes of the temp file, as if the
    /// process had been killed there (the temp file is left behind, nothing is renamed).
    static void simulateCrashDuringNextSave(size_t bytes);

    /// Back to an empty, closed, in-memory store without writing anything (tests).
    static void reset();
};

} // namespace engine
