#include "engine/core/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/AtomicFile.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/StoreFile.h"
#include "engine/core/StoreWriter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = StoreFile::Value;
using Values = StoreFile::Values;

// After a failed save the next end-of-frame try waits this long (real seconds), doubling
// after every failure up to the cap: a full or read-only disk is not hammered every frame,
// and a disk that clears is written within kMaxRetrySeconds.
constexpr double kFirstRetrySeconds = 0.25;
constexpr double kMaxRetrySeconds = 2.0;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct StoreState {
    Values values;
    fs::path file;
    fs::path backup;
    bool open = false;
    bool dirty = false;
    bool failing = false;         ///< the last save failed (log only the first of a streak)
    bool backupFailing = false;   ///< the last backup write failed (likewise)
    std::string lastError;        ///< why the last save failed
    double retryDelay = 0;        ///< seconds between tries while failing
    double nextTry = 0;           ///< clock time of the next end-of-frame try while failing
    long crashAfterBytes = -1;    ///< test hook: bytes the next save writes before dying
    bool background = false;      ///< end-of-frame flushes write on the writer thread
    std::string noSaves;          ///< why this session saves nothing (empty: it saves)
    int lockFd = -1;              ///< the data folder's lock, held while open
    std::function<double()> clock = steadySeconds;
    std::unique_ptr<StoreWriter> writer;
};

StoreState& state() {
    static StoreState s;
    return s;
}

const bool g_resetRegistered = [] {
    StaticState::onReset([] { SettingsStore::reset(); });
    return true;
}();

template <class T>
void put(std::string_view key, T value) {
    auto& s = state();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), Value(std::move(value)));
    } else {
        if (auto* same = std::get_if<T>(&it->second); same && *same == value) return;
        it->second = Value(std::move(value));
    }
    s.dirty = true;
}

template <class T>
const T* lookup(std::string_view key) {
    auto& s = state();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

// --- files -------------------------------------------------------------------------------

fs::path backupFor(const fs::path& file) {
    fs::path b = file;
    b += ".backup";
    return b;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// Moves an unusable store file (`real`: the end of its links, a regular file of the user's)
/// out of the way, keeping it for inspection. Returns the part of the log line that says
/// where it went; `ok` false when it could not be moved. A link stays in place and its
/// target is moved: the next save writes through the link again.
std::string setAside(const fs::path& real, bool& ok) {
    const std::string base = real.string() + ".corrupt-" + utcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::rename(real, target, ec);
    ok = !ec;
    if (ec) return "could not be set aside (" + ec.message() + ")";
    return "set aside as " + target.string();
}

enum class Read { Missing, Loaded, Corrupt, Unreadable, Foreign };

/// Reads one store file (the store or its backup) as `probe` found it; `why` says what is
/// wrong with it, `text` holds what was read. Anything but a regular file (of the user's,
/// through a link) is never opened.
Read readStore(const AtomicFile::Probe& probe, Values& out, std::string& text, std::string& why) {
    using Kind = AtomicFile::Probe::Kind;
    if (probe.kind == Kind::Missing) return Read::Missing;
    if (probe.kind == Kind::Foreign) {
        why = probe.why;
        return Read::Foreign;
    }
    if (!FileReader::readAll(probe.real, text, why)) return Read::Unreadable; // (or swapped since)
    return StoreFile::decode(text, out, why) ? Read::Loaded : Read::Corrupt;
}

/// The data folder's lock: one copy of the game per folder saves. -1 when another copy
/// holds it (`held`), or when the folder cannot be locked at all (`error`).
int lockFolder(const fs::path& file, bool& held, std::string& error) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    held = false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder " + folder.string() + " to lock it (" + std::strerror(errno) + ")";
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) held = true;
    else error = "cannot lock the folder " + folder.string() + " (" + std::strerror(err) + ")";
    return -1;
}

/// A file-size limit (ulimit -f) kills a process that writes past it with SIGXFSZ, unless
/// the signal is ignored: then the write fails with EFBIG, which a save reports and retries.
void ignoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

/// What a save does, at once or on the writer thread: the store, then (once it is safely
/// in place) the same text as the backup, by the same atomic replace.
StoreWriter::Outcome writeSave(const StoreWriter::Job& job) {
    StoreWriter::Outcome o;
    o.ok = AtomicFile::replace(job.file, job.text, o.error, job.crashAfterBytes);
    if (o.ok && !AtomicFile::replace(backupFor(job.file), job.text, o.warning)) o.warning = "backup: " + o.warning;
    return o;
}

/// Reports a save's outcome on the main thread: the first failure of a streak and the first
/// success after one. A failed save leaves the store dirty, and the next end-of-frame try
/// waits a little longer each time.
bool noteOutcome(const StoreWriter::Outcome& o) {
    auto& s = state();
    if (!o.ok) {
        if (!s.failing) Log::write("SettingsStore: save failed, keeping values in memory and retrying: " + o.error);
        s.retryDelay = s.failing ? std::min(s.retryDelay * 2, kMaxRetrySeconds) : kFirstRetrySeconds;
        s.nextTry = s.clock() + s.retryDelay;
        s.failing = true;
        s.lastError = o.error;
        s.dirty = true;
        return false;
    }
    if (s.failing) Log::write("SettingsStore: saved " + s.file.string() + " again");
    s.failing = false;
    if (!o.warning.empty() && !s.backupFailing) Log::write("SettingsStore: saved, but the backup was not: " + o.warning);
    s.backupFailing = !o.warning.empty();
    return true;
}

/// Outcomes of background saves that finished since the last look.
void collectOutcomes(bool wait) {
    auto& s = state();
    if (!s.writer) return;
    for (const auto& o : s.writer->drain(wait)) noteOutcome(o);
}

} // namespace

// --- values ------------------------------------------------------------------------------

int32_t SettingsStore::getInt(std::string_view key, int32_t def) {
    const auto* v = lookup<int32_t>(key);
    return v ? *v : def;
}

float SettingsStore::getFloat(std::string_view key, float def) {
    const auto* v = lookup<float>(key);
    return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) {
    const auto* v = lookup<std::string>(key);
    return v ? *v : std::string(def);
}

void SettingsStore::setInt(std::string_view key, int32_t value) { put<int32_t>(key, value); }

int32_t SettingsStore::addInt(std::string_view key, int32_t delta, int32_t def) {
    const int64_t sum = int64_t(getInt(key, def)) + delta; // cannot overflow in 64 bits
    const auto result = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    setInt(key, result);
    return result;
}
void SettingsStore::setString(std::string_view key, std::string_view value) { put<std::string>(key, std::string(value)); }

void SettingsStore::setFloat(std::string_view key, float value) {
    // NaN never equals itself: compare bit patterns so rewriting the same value is not a change.
    auto& s = state();
    auto it = s.values.find(key);
    if (it != s.values.end())
        if (auto* f = std::get_if<float>(&it->second); f && std::memcmp(f, &value, sizeof value) == 0) return;
    put<float>(key, value);
}

bool SettingsStore::hasKey(std::string_view key) { return state().values.find(key) != state().values.end(); }

SettingsStore::Type SettingsStore::typeOf(std::string_view key) {
    auto it = state().values.find(key);
    if (it == state().values.end()) return Type::None;
    switch (it->second.index()) {
    case 0: return Type::Int;
    case 1: return Type::Float;
    default: return Type::String;
    }
}

void SettingsStore::deleteKey(std::string_view key) {
    auto& s = state();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void SettingsStore::deleteAll() {
    auto& s = state();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

std::vector<std::string> SettingsStore::keys() {
    std::vector<std::string> out;
    for (const auto& [k, v] : state().values) out.push_back(k);
    return out;
}

// --- the file ----------------------------------------------------------------------------

bool SettingsStore::open(const fs::path& file) {
    using Kind = AtomicFile::Probe::Kind;
    close();
    auto& s = state();
    s.file = file;
    s.backup = backupFor(file);
    s.open = true;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    ignoreFileSizeSignal();

    // One copy of the game per data folder saves; a second one reads and plays in memory.
    bool held = false;
    std::string lockError;
    s.lockFd = lockFolder(file, held, lockError);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (held) s.noSaves = "another copy of the game is running on " + folder.string() + " and holds its lock";
    else if (s.lockFd < 0) Log::write("SettingsStore: " + lockError + "; a second copy of the game on it would not be noticed");

    // What stands at both paths: anything but a regular file (of the user's, through a link)
    // is left exactly as it is, and the session then saves nothing.
    const AtomicFile::Probe mainAt = AtomicFile::probe(file), backupAt = AtomicFile::probe(s.backup);
    for (const auto* p : {&mainAt, &backupAt})
        if (p->kind == Kind::Foreign && s.noSaves.empty())
            s.noSaves = (p == &mainAt ? file : s.backup).string() + " " + p->why + ", left as it is";
    const bool foreign = !held && !s.noSaves.empty(); // the line below names it already
    const bool writes = s.noSaves.empty();
    const std::string inMemory = "; this session's changes are kept in memory only (";

    // A kill mid-save leaves a temp file: it holds nothing the store or its backup lacks.
    if (writes) {
        AtomicFile::removeStaleTemp(file);
        AtomicFile::removeStaleTemp(s.backup);
    }

    Values loaded;
    std::string text, why;
    const Read main = readStore(mainAt, loaded, text, why);
    if (main == Read::Loaded) {
        s.values = std::move(loaded);
        if (!writes) {
            Log::write("SettingsStore: loaded " + file.string() + inMemory + s.noSaves + ")");
            return held; // nothing is wrong with the files when only the lock is taken
        }
        // The store is known good: the backup must hold the same save (a kill between the two
        // replaces of a save leaves it one save behind; it may be damaged since).
        std::string backupText, ignored;
        if (backupAt.kind != Kind::File || !FileReader::readAll(backupAt.real, backupText, ignored) || backupText != text) {
            std::string error;
            if (!AtomicFile::replace(s.backup, text, error))
                Log::write("SettingsStore: the backup could not be brought up to date with " + file.string() + ": " + error);
        }
        return true;
    }

    // One line says what was wrong and what the game starts from. A damaged copy is set aside
    // before anything is saved; one that cannot be moved makes the session save nothing, so
    // that it is never replaced by a game started from less.
    std::string line = "SettingsStore: " + file.string();
    const auto putAside = [&](const AtomicFile::Probe& at) {
        if (!writes) return std::string("left as it is");
        bool moved = false;
        std::string where = setAside(at.real, moved);
        if (!moved && s.noSaves.empty()) s.noSaves = at.real.string() + " " + where;
        return where;
    };
    switch (main) {
    case Read::Missing:
        if (backupAt.kind == Kind::Missing) { // a fresh installation
            if (writes) return true;
            Log::write("SettingsStore: " + file.string() + " is new" + inMemory + s.noSaves + ")");
            return held;
        }
        line += " is missing";
        break;
    case Read::Corrupt: line += " is corrupt (" + why + "); " + putAside(mainAt); break;
    case Read::Foreign: line += " " + why + ", left as it is"; break;
    default: line += " cannot be read (" + why + "); " + putAside(mainAt); break;
    }

    loaded.clear();
    const Read backup = readStore(backupAt, loaded, text, why);
    bool fromBackup = false;
    switch (backup) {
    case Read::Loaded:
        s.values = std::move(loaded);
        fromBackup = true;
        line += "; loaded the backup " + s.backup.string();
        break;
    case Read::Missing: line += "; no backup"; break;
    case Read::Corrupt: line += "; the backup is corrupt too (" + why + "), " + putAside(backupAt); break;
    case Read::Foreign: line += "; the backup " + s.backup.string() + " " + why + ", left as it is"; break;
    default: line += "; the backup cannot be read (" + why + "), " + putAside(backupAt); break;
    }
    if (!fromBackup) line += "; starting from defaults";
    if (foreign) line += "; this session's changes are kept in memory only";
    else if (!s.noSaves.empty()) line += inMemory + s.noSaves + ")";
    else if (fromBackup) s.dirty = true; // the next flush puts the store back in place
    Log::write(line);
    return false;
}

bool SettingsStore::close() {
    auto& s = state();
    collectOutcomes(true);
    bool kept = true;
    if (s.open && s.dirty && !s.noSaves.empty()) {
        Log::write("SettingsStore: this session's changes were not saved to " + s.file.string() + " (" + s.noSaves + ")");
    } else if (s.open && s.dirty && !save()) {
        Log::write("SettingsStore: could not save " + s.file.string() +
                   " at exit; the changes since the last save are lost: " + s.lastError);
        kept = false;
    }
    s.writer.reset();
    if (s.lockFd >= 0) ::close(s.lockFd); // releases the folder's lock
    auto clock = std::move(s.clock);
    const bool background = s.background;
    s = StoreState{};
    s.clock = std::move(clock);
    s.background = background;
    return kept;
}

bool SettingsStore::isOpen() { return state().open; }
const fs::path& SettingsStore::file() { return state().file; }
fs::path SettingsStore::backupFile() { return state().open ? backupFor(state().file) : fs::path(); }
bool SettingsStore::dirty() { return state().dirty; }

bool SettingsStore::save() {
    auto& s = state();
    if (!s.open || !s.noSaves.empty()) return false;
    collectOutcomes(true); // an older background save must not land after this one
    const long crashAfter = std::exchange(s.crashAfterBytes, -1);
    s.dirty = false;
    return noteOutcome(writeSave({s.file, StoreFile::encode(s.values), crashAfter}));
}

void SettingsStore::flushIfDirty() {
    auto& s = state();
    collectOutcomes(false);
    if (!s.open || !s.dirty || !s.noSaves.empty()) return;
    if (s.failing && s.clock() < s.nextTry) return; // backing off from a failing disk
    if (!s.background) {
        save();
        return;
    }
    if (!s.writer) s.writer = std::make_unique<StoreWriter>(writeSave);
    s.writer->submit({s.file, StoreFile::encode(s.values), std::exchange(s.crashAfterBytes, -1)});
    s.dirty = false; // until the writer says otherwise
}

void SettingsStore::setBackgroundWrites(bool on) {
    auto& s = state();
    if (!on) {
        collectOutcomes(true);
        s.writer.reset();
    }
    s.background = on;
}

bool SettingsStore::waitForWrites() {
    collectOutcomes(true);
    return !state().failing;
}

void SettingsStore::setRetryClock(std::function<double()> now) {
    state().clock = now ? std::move(now) : std::function<double()>(steadySeconds);
}

void SettingsStore::simulateCrashDuringNextSave(size_t bytes) { state().crashAfterBytes = long(bytes); }

void SettingsStore::reset() {
    auto& s = state();
    if (s.writer) {
        s.writer->discardQueued();
        s.writer.reset(); // waits for a save under way
    }
    if (s.lockFd >= 0) ::close(s.lockFd);
    s = StoreState{};
}

} // namespace engine
