#include "engine/core/SettingsStore.h"

#include <algorithm>
#include <chrono>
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

/// Moves an unusable store file out of the way, keeping it for inspection. The part of the
/// log line that says where it went. A link stays in place and its target is moved: the next
/// save writes through the link again.
std::string setAside(const fs::path& link) {
    std::string error;
    const fs::path file = AtomicFile::resolveLinks(link, error);
    if (file.empty()) return "could not be set aside (" + error + ")";
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) return "could not be set aside (" + ec.message() + ")";
    return "set aside as " + target.string();
}

enum class Read { Missing, Loaded, Corrupt, NotAFile, Unreadable };

/// Reads one store file (the store or its backup); `why` says what is wrong with it.
Read readStore(const fs::path& file, Values& out, std::string& why) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return Read::Missing; // a dangling link too: the save makes its target
    if (!fs::is_regular_file(file, ec)) return Read::NotAFile;
    std::string text;
    if (!FileReader::readAll(file, text, why)) return Read::Unreadable; // (or swapped for a FIFO since)
    return StoreFile::decode(text, out, why) ? Read::Loaded : Read::Corrupt;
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
    close();
    auto& s = state();
    s.file = file;
    s.backup = backupFor(file);
    s.open = true;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // A kill mid-save leaves a temp file: it holds nothing the store or its backup lacks.
    AtomicFile::removeStaleTemp(file);
    AtomicFile::removeStaleTemp(s.backup);

    Values loaded;
    std::string why;
    const Read main = readStore(file, loaded, why);
    if (main == Read::Loaded) {
        s.values = std::move(loaded);
        return true;
    }
    std::string line = "SettingsStore: " + file.string();
    switch (main) {
    case Read::Missing:
        if (!fs::exists(s.backup, ec)) return true; // a fresh installation
        line += " is missing";
        break;
    case Read::Corrupt: line += " is corrupt (" + why + "); " + setAside(file); break;
    case Read::NotAFile: line += " is not a file (left alone; saves fail until it is cleared)"; break;
    default: // set aside all the same: a save would replace what could not be read
        line += " cannot be read (" + why + "); " + setAside(file);
        break;
    }

    // One line says what was wrong and what the game starts from.
    loaded.clear();
    const Read backup = readStore(s.backup, loaded, why);
    switch (backup) {
    case Read::Loaded:
        s.values = std::move(loaded);
        s.dirty = true; // the next flush puts the store back in place
        Log::write(line + "; loaded the backup " + s.backup.string());
        return false;
    case Read::Missing: line += "; no backup"; break;
    case Read::Corrupt: line += "; the backup is corrupt too (" + why + "), " + setAside(s.backup); break;
    case Read::NotAFile: line += "; the backup " + s.backup.string() + " is not a file"; break;
    default: line += "; the backup cannot be read (" + why + ")"; break;
    }
    Log::write(line + "; starting from defaults");
    return false;
}

bool SettingsStore::close() {
    auto& s = state();
    collectOutcomes(true);
    bool kept = true;
    if (s.open && s.dirty && !save()) {
        Log::write("SettingsStore: could not save " + s.file.string() +
                   " at exit; the changes since the last save are lost: " + s.lastError);
        kept = false;
    }
    s.writer.reset();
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
    if (!s.open) return false;
    collectOutcomes(true); // an older background save must not land after this one
    const long crashAfter = std::exchange(s.crashAfterBytes, -1);
    s.dirty = false;
    return noteOutcome(writeSave({s.file, StoreFile::encode(s.values), crashAfter}));
}

void SettingsStore::flushIfDirty() {
    auto& s = state();
    collectOutcomes(false);
    if (!s.open || !s.dirty) return;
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

bool SettingsStore::backgroundWrites() { return state().background; }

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
    s = StoreState{};
}

} // namespace engine
