#include "engine/core/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Value = std::variant<int32_t, float, std::string>;
constexpr int kFormatVersion = 1;

bool replaceFile(const std::filesystem::path& file, const std::string& text, long crashAfter, std::string& error);

/// The thread that does end-of-frame saves, so the frame never waits for the disk. It holds
/// at most one save in hand and one queued; a newer queued save replaces an older one. It
/// never logs: the main thread reads the outcomes and reports them.
class Writer {
public:
    struct Job {
        std::filesystem::path file;
        std::string text;
        long crashAfter = -1;
    };
    struct Outcome {
        bool ok;
        std::string error;
    };

    Writer() : thread_([this] { loop(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(m_);
            stop_ = true; // a queued save is still written: these are the latest values
        }
        wake_.notify_all();
        thread_.join();
    }

    void submit(Job job) {
        {
            std::lock_guard lock(m_);
            queued_ = std::move(job);
        }
        wake_.notify_all();
    }
    /// Drops a save that has not started yet.
    void discardQueued() {
        std::lock_guard lock(m_);
        queued_.reset();
    }
    /// Waits until nothing is queued or being written; returns the outcomes since last asked.
    std::vector<Outcome> drain(bool wait) {
        std::unique_lock lock(m_);
        if (wait) idle_.wait(lock, [&] { return !queued_ && !busy_; });
        return std::exchange(outcomes_, {});
    }

private:
    void loop() {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || queued_; });
            if (!queued_) return; // stopping with nothing left to write
            Job job = std::move(*queued_);
            queued_.reset();
            busy_ = true;
            lock.unlock();
            Outcome outcome{true, {}};
            outcome.ok = replaceFile(job.file, job.text, job.crashAfter, outcome.error);
            lock.lock();
            busy_ = false;
            outcomes_.push_back(std::move(outcome));
            idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::optional<Job> queued_;
    bool busy_ = false;
    bool stop_ = false;
    std::vector<Outcome> outcomes_;
    std::thread thread_; // last: starts once the members above exist
};

struct StoreState {
    std::map<std::string, Value, std::less<>> values;
    std::filesystem::path file;
    bool open = false;
    bool dirty = false;
    bool failing = false;         ///< the last save failed (log only the first of a streak)
    long crashAfterBytes = -1;    ///< test hook: bytes the next save writes before dying
    bool background = false;      ///< end-of-frame flushes write on the writer thread
    std::unique_ptr<Writer> writer;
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

std::string errnoText(int err) { return std::strerror(err); }

// --- the file format -------------------------------------------------------------------------

Json encodeFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return double(f);
}

bool decodeFloat(const Json& j, float& out) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
        out = float(d);
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf") out = std::numeric_limits<float>::infinity();
        else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return false;
}

std::string encode(const std::map<std::string, Value, std::less<>>& values) {
    Json out = Json::object();
    out["version"] = kFormatVersion;
    Json& vals = out["values"] = Json::object();
    for (const auto& [key, v] : values) {
        Json e = Json::object();
        if (auto* i = std::get_if<int32_t>(&v)) e = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v)) e = {{"type", "float"}, {"value", encodeFloat(*f)}};
        else e = {{"type", "string"}, {"value", std::get<std::string>(v)}};
        vals[key] = std::move(e);
    }
    // Text that is not UTF-8 cannot go into JSON: such bytes are written as U+FFFD.
    return out.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

/// Parses a store file; false with `why` set when it is not a store.
bool decode(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& why) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        why = "empty";
        return false;
    }
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        why = "not valid JSON at byte " + std::to_string(e.byte);
        return false;
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        why = "no \"values\" object";
        return false;
    }
    if (doc.contains("version") && doc["version"] != kFormatVersion) {
        why = "unsupported version " + doc["version"].dump();
        return false;
    }
    for (const auto& [key, e] : doc["values"].items()) {
        const auto bad = [&](const char* what) {
            why = "key \"" + key + "\": " + what;
            return false;
        };
        if (!e.is_object() || !e.contains("type") || !e.contains("value")) return bad("not {type, value}");
        const Json& v = e["value"];
        if (e["type"] == "int") {
            if (!v.is_number_integer()) return bad("int value is not an integer");
            const auto wide = v.is_number_unsigned() ? int64_t(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                                     : v.get<int64_t>();
            if (wide < INT32_MIN || wide > INT32_MAX) return bad("int value out of 32-bit range");
            out[key] = int32_t(wide);
        } else if (e["type"] == "float") {
            float f = 0;
            if (!decodeFloat(v, f)) return bad("float value is not a float");
            out[key] = f;
        } else if (e["type"] == "string") {
            if (!v.is_string()) return bad("string value is not a string");
            out[key] = v.get<std::string>();
        } else {
            return bad("unknown type");
        }
    }
    return true;
}

// --- files -------------------------------------------------------------------------------

std::filesystem::path tempFileFor(const std::filesystem::path& file) {
    std::filesystem::path t = file;
    t += ".tmp";
    return t;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// Moves a corrupt store out of the way, keeping it for inspection.
std::filesystem::path setAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return target;
}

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

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // some filesystems refuse to sync a folder; the rename itself is done
    ::close(fd);
}

/// Temp file, fsync, rename over the store, fsync the folder. False with `error` set; the
/// previous file is untouched then.
bool replaceFile(const std::filesystem::path& file, const std::string& text, long crashAfter, std::string& error) {
    const std::filesystem::path temp = tempFileFor(file);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + errnoText(errno);
        return false;
    }
    int err = 0;
    if (crashAfter >= 0) {
        // The process "dies" here: part of the temp file is written, nothing else happens.
        writeAll(fd, text.data(), std::min(text.size(), size_t(crashAfter)), err);
        ::close(fd);
        error = "save interrupted after " + std::to_string(crashAfter) + " bytes (simulated crash)";
        return false;
    }
    bool ok = writeAll(fd, text.data(), text.size(), err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        error = "cannot write " + temp.string() + ": " + errnoText(err);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + file.string() + ": " + errnoText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(file.parent_path());
    return true;
}

/// Reports a save's outcome on the main thread: the first failure of a streak and the first
/// success after one. A failed save leaves the store dirty, so the next flush tries again.
bool noteOutcome(bool ok, const std::string& error) {
    auto& s = state();
    if (!ok) {
        if (!s.failing) Log::write("SettingsStore: save failed, keeping values in memory and retrying: " + error);
        s.failing = true;
        s.dirty = true;
        return false;
    }
    if (s.failing) Log::write("SettingsStore: saved " + s.file.string() + " again");
    s.failing = false;
    return true;
}

/// Outcomes of background saves that finished since the last look.
void collectOutcomes(bool wait) {
    auto& s = state();
    if (!s.writer) return;
    for (const auto& o : s.writer->drain(wait)) noteOutcome(o.ok, o.error);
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

bool SettingsStore::open(const std::filesystem::path& file) {
    close();
    auto& s = state();
    s.file = file;
    s.open = true;
    s.dirty = false;
    s.failing = false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    if (!std::filesystem::exists(file, ec)) return true; // a fresh installation
    if (!std::filesystem::is_regular_file(file, ec)) {
        // Not ours to move: saves will fail (and say so) until it is cleared.
        Log::write("SettingsStore: " + file.string() + " is not a file; starting from defaults");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::write("SettingsStore: cannot read " + file.string() + ": " + errnoText(errno) +
                   "; starting from defaults");
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string why;
    std::map<std::string, Value, std::less<>> loaded;
    if (!decode(buf.str(), loaded, why)) {
        std::string error;
        const auto aside = setAside(file, error);
        if (aside.empty())
            Log::write("SettingsStore: " + file.string() + " is corrupt (" + why + ") and could not be set aside (" +
                       error + "); starting from defaults");
        else
            Log::write("SettingsStore: " + file.string() + " is corrupt (" + why + "); set aside as " +
                       aside.string() + ", starting from defaults");
        return false;
    }
    s.values = std::move(loaded);
    return true;
}

void SettingsStore::close() {
    auto& s = state();
    collectOutcomes(true);
    if (s.open && s.dirty) save();
    s.writer.reset();
    s.values.clear();
    s.file.clear();
    s.open = false;
    s.dirty = false;
    s.failing = false;
}

bool SettingsStore::isOpen() { return state().open; }
const std::filesystem::path& SettingsStore::file() { return state().file; }
bool SettingsStore::dirty() { return state().dirty; }

bool SettingsStore::save() {
    auto& s = state();
    if (!s.open) return false;
    collectOutcomes(true); // an older background save must not land after this one
    const long crashAfter = std::exchange(s.crashAfterBytes, -1);
    std::string error;
    s.dirty = false;
    return noteOutcome(replaceFile(s.file, encode(s.values), crashAfter, error), error);
}

void SettingsStore::flushIfDirty() {
    auto& s = state();
    collectOutcomes(false);
    if (!s.open || !s.dirty) return;
    if (!s.background) {
        save();
        return;
    }
    if (!s.writer) s.writer = std::make_unique<Writer>();
    s.writer->submit({s.file, encode(s.values), std::exchange(s.crashAfterBytes, -1)});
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
