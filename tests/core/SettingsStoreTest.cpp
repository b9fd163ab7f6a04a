/*
 * Takes the settings store through its whole life: typed values in memory, saves made at once or
 * on a writer thread, restarts, damaged files, failing disks, and links in the place of its files.
 * Setters change memory and mark the store dirty; flushIfDirty at the end of a frame, save or
 * close then write a temp file, which replaces the store before the backup is refreshed. The store
 * is static, so the fixture resets it for each test and gives it a private folder and a clock set
 * by hand. Values reach the disk only after open(). SettingsStore::reset() plays the part of a
 * killed process, as it drops what was not flushed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/core/StoreFile.h"
#include "tests/support/ChildProcess.h"

using engine::Log;
using engine::SettingsStore;
using engine::StoreFile;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that two files can be compared byte for byte. A file that cannot be opened
// gives an empty string and no error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before the
// store looks at it.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Counts lines, not occurrences, among those logged since the last Log::clear().
int logLinesContaining(std::string_view text) {
    int n = 0;
    for (const auto& l : Log::lines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

/// A fresh, empty store and a private folder for its file.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that nothing a previous test left in static state reaches this one.
        engine::StaticState::resetAll();
        Log::setEcho(false);
        Log::clear();
        std::string tmpl = (fs::temp_directory_path() / "formshift-store-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in the buffer, which is why it gets a
        // writable string and the path is taken from it afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "settings.json";
        // Waits between tries are measured on the fixture's own number, so a test skips them by
        // adding to it and does not sleep. The lambda holds this and must not be called once the
        // fixture is gone.
        SettingsStore::setRetryClock([this] { return now; });
    }
    void TearDown() override {
        // The store lets go of its file before the folder is removed below.
        SettingsStore::reset();
        std::error_code ec;
        // A test may have taken away write access to the folder, and then its entries could not be
        // deleted. Errors go to ec, so cleaning up does not throw.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        Log::setEcho(true);
    }
    /// The process ends without a chance to flush, then starts again.
    void crashAndRestart() {
        // Memory is forgotten here and filled again by open(), so whatever a getter returns
        // afterwards came from the disk.
        SettingsStore::reset();
        SettingsStore::open(file);
    }
    // Parsing throws when the file is missing or cut short, which fails the test that asked.
    nlohmann::json onDisk() const { return nlohmann::json::parse(readFile(file)); }
    // Matches on the prefix because the store picks the rest of the name. It looks only directly
    // in the test folder, so a file set aside in a subfolder is not found here.
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("settings.json.corrupt-")) out.push_back(e.path());
        return out;
    }
    // The same search for another prefix, used for the backup's own set-aside copy.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
        return out;
    }
    // Has to match the name the store uses for its temp file: tests block saves by making a folder
    // at this path, and plant links there.
    fs::path tempFile() const { return fs::path(file.string() + ".tmp"); }
    fs::path dir;
    fs::path file;
    double now = 100; ///< the clock that paces the tries after a failed save (s)
};

// --- types and defaults ------------------------------------------------------------------------

enum class Kind { None, Int, Float, String };

// One pair of the type a key was written with and the type it is read as. A stored None means that
// the key is not written at all.
struct TypeCase {
    Kind stored;
    Kind read;
};

// The result becomes part of a test's name, so it may hold only letters, digits and underscores.
// String falls to the default branch.
std::string kindName(Kind k) {
    switch (k) {
    case Kind::None: return "missing";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    default: return "string";
    }
}

class StoreTypes : public StoreTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(StoreTypes, readsTheValueOnlyAsItsOwnTypeOtherwiseTheDefault) {
    const auto [stored, read] = GetParam();
    if (stored == Kind::Int) SettingsStore::setInt("Cash", -1234);
    if (stored == Kind::Float) SettingsStore::setFloat("Cash", 0.25f);
    if (stored == Kind::String) SettingsStore::setString("Cash", "lots");
    // A key that was not written has no match, since None does not occur as a type to read. With
    // an int stored and a float read, getFloat("Cash", 1.0f) has to give 1.0, not -1234 converted.
    const bool match = stored == read;

    EXPECT_EQ(SettingsStore::hasKey("Cash"), stored != Kind::None);
    EXPECT_FALSE(SettingsStore::hasKey("cash")) << "keys are case-sensitive";
    switch (read) {
    case Kind::Int:
        // Each type is read twice: once with the default built into the getter, once with one
        // passed by the caller.
        EXPECT_EQ(SettingsStore::getInt("Cash"), match ? -1234 : 0);
        EXPECT_EQ(SettingsStore::getInt("Cash", 77), match ? -1234 : 77);
        break;
    case Kind::Float:
        // 0.25 has an exact binary form, so comparing with == is sound.
        EXPECT_EQ(SettingsStore::getFloat("Cash"), match ? 0.25f : 0.0f);
        EXPECT_EQ(SettingsStore::getFloat("Cash", 1.0f), match ? 0.25f : 1.0f);
        break;
    default:
        EXPECT_EQ(SettingsStore::getString("Cash"), match ? "lots" : "");
        EXPECT_EQ(SettingsStore::getString("Cash", "none"), match ? "lots" : "none");
        break;
    }
}

// Four stored states times three types to read give 12 cases.
std::vector<TypeCase> allTypePairs() {
    std::vector<TypeCase> out;
    for (Kind s : {Kind::None, Kind::Int, Kind::Float, Kind::String})
        for (Kind r : {Kind::Int, Kind::Float, Kind::String}) out.push_back({s, r});
    return out;
}

INSTANTIATE_TEST_SUITE_P(StoredAndRead, StoreTypes, ::testing::ValuesIn(allTypePairs()),
                         [](const auto& info) {
                             return kindName(info.param.stored) + "_as_" + kindName(info.param.read);
                         });

TEST_F(StoreTest, aWriteReplacesTypeAndDeleteForgets) {
    SettingsStore::setInt("music", 1);
    SettingsStore::setFloat("music", 0.5f);
    // A key holds one value with one type. The float replaced the int, so the int getter falls
    // back to its default and does not find the old 1.
    EXPECT_EQ(SettingsStore::getInt("music", -1), -1);
    EXPECT_EQ(SettingsStore::getFloat("music"), 0.5f);

    SettingsStore::setInt("Gun", 3);
    SettingsStore::deleteKey("music");
    EXPECT_FALSE(SettingsStore::hasKey("music"));
    EXPECT_EQ(SettingsStore::getFloat("music", 1.0f), 1.0f);
    // Deleting one key leaves the others as they were.
    EXPECT_EQ(SettingsStore::getInt("Gun"), 3);
    SettingsStore::deleteAll();
    EXPECT_TRUE(SettingsStore::keys().empty());
}

// --- persistence -------------------------------------------------------------------------------

/// Cases that hold for end-of-frame saves made at once and on the writer thread alike.
class StoreBothWays : public StoreTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The base set-up resets the static store, so the write mode is chosen after it, where the
        // reset cannot undo it.
        StoreTest::SetUp();
        SettingsStore::setBackgroundWrites(GetParam());
    }
    /// The end of a frame, and the time for a background save to land.
    void endFrame() {
        SettingsStore::flushIfDirty();
        // Without this wait, a test in background mode could read the file while the writer thread
        // is still at work on it.
        SettingsStore::waitForWrites();
    }
};

INSTANTIATE_TEST_SUITE_P(Saves, StoreBothWays, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "background" : "at_once"; });

TEST_P(StoreBothWays, valuesSurviveARestartWithTheirTypes) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", std::numeric_limits<int32_t>::max());
    SettingsStore::setInt("unlockedlevels", std::numeric_limits<int32_t>::min());
    // 0.1f has no exact binary form, so the equality after the restart holds only if the text in
    // the file carries enough digits.
    SettingsStore::setFloat("music", 0.1f);
    // JSON has no number for infinity, so this value needs a form of its own in the file and still
    // has to come back as a float.
    SettingsStore::setFloat("weird", std::numeric_limits<float>::infinity());
    // Mixes a two-byte UTF-8 letter with quotes and a line break, which JSON text has to escape.
    SettingsStore::setString("name", "Rob\xc3\xb6t \"one\"\n");
    SettingsStore::setString("empty", "");
    // The byte 0xff cannot occur in UTF-8. One such byte turns into the three bytes of U+FFFD when
    // it is saved.
    SettingsStore::setString("bytes", "a\xff");
    endFrame();
    EXPECT_FALSE(SettingsStore::dirty());

    crashAndRestart(); // flushed values are safe even without a clean exit
    EXPECT_EQ(SettingsStore::getInt("Cash"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SettingsStore::getInt("unlockedlevels"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SettingsStore::getFloat("music"), 0.1f);
    EXPECT_EQ(SettingsStore::getFloat("weird"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(SettingsStore::getString("name"), "Rob\xc3\xb6t \"one\"\n");
    EXPECT_EQ(SettingsStore::typeOf("empty"), SettingsStore::Type::String);
    EXPECT_EQ(SettingsStore::getString("bytes"), "a\xef\xbf\xbd") << "bad UTF-8 is saved as U+FFFD";
    EXPECT_EQ(SettingsStore::getInt("music", -1), -1) << "a float stays a float across a restart";
}

TEST_P(StoreBothWays, closeFlushesWritesMadeSinceTheLastFrame) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("selectedlevel", 40);
    // No frame ends between the change and this call, so close itself has to write.
    SettingsStore::close();
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("selectedlevel"), 40);
    // A deletion is a change too: if it did not mark the store dirty, the key would be back after
    // the reopen.
    SettingsStore::deleteKey("selectedlevel");
    SettingsStore::close();
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_FALSE(SettingsStore::hasKey("selectedlevel"));
}

TEST_F(StoreTest, nothingIsWrittenWhenNothingChanged) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 5);
    SettingsStore::flushIfDirty();
    // Writing the value already held leaves the store clean.
    SettingsStore::setInt("Cash", 5);
    SettingsStore::setFloat("nan", std::nanf(""));
    SettingsStore::flushIfDirty();
    // NaN is not equal to itself, so a plain == would see a change on every write and make the
    // store dirty each time. The store has to recognise the same NaN.
    SettingsStore::setFloat("nan", std::nanf(""));
    EXPECT_FALSE(SettingsStore::dirty());
}

// --- a save that dies midway -------------------------------------------------------------------

class StoreCrash : public StoreTest, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {};

TEST_P(StoreCrash, leavesThePreviousFileWholeAndTheNextFlushSucceeds) {
    // The first value is how many bytes of the save get written before it dies.
    const auto [bytes, background] = GetParam();
    SettingsStore::setBackgroundWrites(background);
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 100);
    // Makes the file longer than 4000 bytes, so that the smaller cut-off points fall inside it.
    SettingsStore::setString("note", std::string(4000, 'x'));
    ASSERT_TRUE(SettingsStore::save());
    const std::string before = readFile(file);

    SettingsStore::setInt("Cash", 999);
    // Arms a single save: the flush a few lines further down goes through without being disarmed.
    SettingsStore::simulateCrashDuringNextSave(bytes);
    SettingsStore::flushIfDirty(); // the end of the frame
    SettingsStore::waitForWrites();
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(SettingsStore::getInt("Cash"), 999) << "the game goes on with its values";
    EXPECT_TRUE(SettingsStore::dirty()) << "and saves them again at a later flush";

    // After a failed try the store waits before the next one, 0.25 s after the first failure, so a
    // flush at the same clock time would be skipped.
    now += 1;
    SettingsStore::flushIfDirty();
    SettingsStore::waitForWrites();
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 999);

    // A save made at once (the app's exit) is safe the same way.
    SettingsStore::setInt("Cash", 998);
    SettingsStore::simulateCrashDuringNextSave(bytes);
    // A direct save reports the failure through its result, and the disk keeps the 999 of the last
    // good save.
    EXPECT_FALSE(SettingsStore::save());
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 999);

    // And had the process really died there, the restart reads the old values.
    SettingsStore::setInt("Cash", 5);
    SettingsStore::simulateCrashDuringNextSave(bytes);
    SettingsStore::flushIfDirty();
    crashAndRestart();
    EXPECT_EQ(SettingsStore::getInt("Cash"), 999);
    // The store's own file was not touched by the broken saves, so the restart finds nothing
    // corrupt to set aside.
    EXPECT_TRUE(setAsideFiles().empty());
}

// The store here is a little over 4000 bytes long. 0, 17 and 2100 end the save before the first
// byte, near the start and midway. 1 << 20 is more than the whole file, so there the save dies
// with its bytes written but before the store is replaced.
INSTANTIATE_TEST_SUITE_P(BytesWritten, StoreCrash,
                         ::testing::Combine(::testing::Values(size_t(0), size_t(17), size_t(2100), size_t(1) << 20),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "_bytes_" +
                                    (std::get<1>(info.param) ? "background" : "at_once");
                         });

// --- corrupt files -----------------------------------------------------------------------------

struct CorruptCase {
    const char* name;
    // The exact bytes of the file, as a std::string because the binary case starts with a zero
    // byte, where a plain C string would end.
    std::string text;
};

class StoreCorrupt : public StoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(StoreCorrupt, isSetAsideReportedOnceAndTheGameStartsFromDefaults) {
    writeFile(file, GetParam().text);
    // False means that the file itself did not load. The store is open all the same, as the save
    // further down shows.
    EXPECT_FALSE(SettingsStore::open(file));

    EXPECT_TRUE(SettingsStore::keys().empty());
    EXPECT_EQ(SettingsStore::getInt("Cash"), 0);
    // A single line has to tell the whole event: which file, that it is corrupt, and the name
    // under which it was set aside.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(file.string()), std::string::npos) << Log::lines()[0];
    EXPECT_NE(Log::lines()[0].find("corrupt"), std::string::npos) << Log::lines()[0];
    // Matters for the case with a key of 1 MiB, which would fill the log if it were quoted whole.
    EXPECT_LT(Log::lines()[0].size(), 512u) << "a bad value is quoted by a short prefix";

    const auto aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), GetParam().text) << "the bad file is kept for inspection";
    EXPECT_NE(Log::lines()[0].find(aside[0].filename().string()), std::string::npos);
    // The bad file was moved, not copied, so the next save starts with a free path.
    EXPECT_FALSE(fs::exists(file));

    SettingsStore::setInt("Cash", 10);
    SettingsStore::close();
    ASSERT_TRUE(SettingsStore::open(file));
    // The new file loads without trouble, so the damage does not outlast one start.
    EXPECT_EQ(SettingsStore::getInt("Cash"), 10);
}

// Written by hand and without a checksum. It serves as a valid older file, and its first half as
// the truncated one.
const std::string kGood = R"({"version": 1, "values": {"Cash": {"type": "int", "value": 1200}, "music": {"type": "float", "value": 0.5}}})";

/// A saved file in which a flipped bit turned 1200 into 1208: still well-formed JSON.
std::string withFlippedDigit() {
    // encode adds a checksum that fits the content. Changing the text afterwards leaves that
    // checksum behind, and it is the only thing that can give the change away.
    std::string text = StoreFile::encode({{"Cash", int32_t(1200)}, {"music", 0.5f}});
    const size_t at = text.find("1200");
    // Offset 3 is the last digit of 1200. '0' and '8' differ in a single bit, 0x30 against 0x38.
    text[at + 3] = '8';
    return text;
}

// The cases go from text that is no JSON, through JSON of the wrong shape, to numbers out of
// range: 4294967296 is 2^32 and too wide for an int32, 1e300 fits a double but not a float, and
// 1e400 fits neither. Then come altered content and deep nesting. Nesting needs a limit of its
// own, since a reader that calls itself for each level can run out of stack, and 20 levels already
// go deeper than a store does.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreCorrupt,
    ::testing::Values(CorruptCase{"empty", ""}, CorruptCase{"blank", " \n\t\n"},
                      CorruptCase{"truncated", kGood.substr(0, kGood.size() / 2)},
                      CorruptCase{"not_json", "Cash=1200\nmusic=0.5\n"},
                      CorruptCase{"binary", std::string("\0\x01\xff\xfe", 4)},
                      CorruptCase{"array", "[1, 2, 3]"},
                      CorruptCase{"no_values", R"({"version": 1})"},
                      CorruptCase{"untyped_value", R"({"values": {"Cash": 1200}})"},
                      CorruptCase{"int_holds_text", R"({"values": {"Cash": {"type": "int", "value": "1200"}}})"},
                      CorruptCase{"int_too_wide", R"({"values": {"Cash": {"type": "int", "value": 4294967296}}})"},
                      CorruptCase{"float_too_wide", R"({"values": {"music": {"type": "float", "value": 1e300}}})"},
                      CorruptCase{"unknown_type", R"({"values": {"Cash": {"type": "bigint", "value": 1}}})"},
                      CorruptCase{"future_version", R"({"version": 2, "values": {}})"},
                      CorruptCase{"float_beyond_double", R"({"values": {"music": {"type": "float", "value": 1e400}}})"},
                      CorruptCase{"int_of_400_digits",
                                  R"({"values": {"Cash": {"type": "int", "value": )" + std::string(400, '9') + "}}}"},
                      CorruptCase{"altered_value", withFlippedDigit()},
                      CorruptCase{"checksum_not_text", R"({"checksum": 12, "values": {}})"},
                      CorruptCase{"huge_bad_key", R"({"values": {")" + std::string(1 << 20, 'k') + R"(": 5}})"},
                      CorruptCase{"values_nested_80000_deep", R"({"checksum": "crc32:00000000", "values": {"Cash": )" +
                                                              std::string(80000, '[') + std::string(80000, ']') + "}}"},
                      CorruptCase{"objects_nested_a_million_deep", [] {
                                      std::string t;
                                      // Each turn opens one more object in five characters. With
                                      // the 1 in the middle and a million closing braces, the text
                                      // is well-formed and 6,000,001 characters long.
                                      for (int i = 0; i < 1000000; ++i) t += "{\"a\":";
                                      return t + "1" + std::string(1000000, '}');
                                  }()},
                      CorruptCase{"nested_deeper_than_a_store_but_short", R"({"values": {"Cash": {"type": "int", "value": 1, "x": )" +
                                                                              std::string(20, '[') + std::string(20, ']') + "}}}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, aWellFormedFileLoadsWithOrWithoutAChecksum) {
    writeFile(file, kGood); // written before files carried a checksum
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200);
    SettingsStore::close();
    // encode writes the same two values with a checksum, so both forms of the file have to load
    // alike and without a log line.
    writeFile(file, StoreFile::encode({{"Cash", int32_t(1200)}, {"music", 0.5f}}));
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200);
    EXPECT_EQ(SettingsStore::getFloat("music"), 0.5f);
    EXPECT_TRUE(Log::lines().empty());
}

// --- saves that fail ---------------------------------------------------------------------------

constexpr double kMaxRetrySeconds = 2.0; // the longest wait between tries on a failing disk

TEST_P(StoreBothWays, aFailingSaveKeepsTheOldFileLogsOncePerStreakAndRetries) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1);
    ASSERT_TRUE(SettingsStore::save());
    const std::string before = readFile(file);

    // A directory where the temp file must go: the create fails even for root.
    fs::create_directory(fs::path(file.string() + ".tmp"));
    SettingsStore::setInt("Cash", 2);
    // The clock stands still, so the first frame tries and fails, and the other four fall within
    // the wait. The store has to stay dirty through them without logging again.
    for (int frame = 0; frame < 5; ++frame) endFrame();
    EXPECT_EQ(logLinesContaining("save failed"), 1);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(SettingsStore::dirty());
    EXPECT_EQ(SettingsStore::getInt("Cash"), 2);

    fs::remove(fs::path(file.string() + ".tmp"));
    // The longest wait is enough here, whatever number of tries has failed.
    now += kMaxRetrySeconds;
    endFrame();
    EXPECT_FALSE(SettingsStore::dirty());
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 2);
    // The end of a streak is logged once as well, so the log shows that saving works again.
    EXPECT_EQ(logLinesContaining("again"), 1);

    // A new streak is reported again.
    fs::create_directory(fs::path(file.string() + ".tmp"));
    SettingsStore::setInt("Cash", 3);
    // The clock has not moved since the good save, yet this frame tries at once: a success also
    // clears the wait. The count of 2 covers both streaks.
    endFrame();
    EXPECT_EQ(logLinesContaining("save failed"), 2);
}

TEST_F(StoreTest, aReadOnlyFolderKeepsTheGameRunningInMemory) {
    // Root writes into read-only folders: as root, the folder goes to nobody, who runs the session.
    if (::geteuid() == 0) ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    // The session runs in a child process, as it needs a user without root's rights. Test
    // assertions made in the child would not reach this process, so the body returns a sentence
    // about the first check that failed.
    const ChildRun run = runInChild(true, [this]() -> std::string {
        if (!SettingsStore::open(file)) return "the first open failed";
        SettingsStore::setInt("Cash", 1);
        if (!SettingsStore::save()) return "the first save failed";
        // Without write permission no temp file can be created in the folder, while the store
        // already there can still be read.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        SettingsStore::setInt("Cash", 2);
        SettingsStore::flushIfDirty();
        if (SettingsStore::getInt("Cash") != 2) return "the change was lost in memory";
        SettingsStore::close(); // exit: one more try, still failing
        // The flush and the close both failed, but they belong to one streak and share one line.
        if (logLinesContaining("save failed") != 1)
            return "\"save failed\" logged " + std::to_string(logLinesContaining("save failed")) + " times";
        fs::permissions(dir, fs::perms::owner_all);
        if (!SettingsStore::open(file)) return "the reopen failed";
        // The 1 comes from the save made before the folder was locked. The failed tries must not
        // have damaged it.
        if (SettingsStore::getInt("Cash") != 1) return "the saved progress was lost";
        SettingsStore::close();
        return "";
    });
    // Checked apart from the report, because a child that crashed has no sentence to return.
    EXPECT_TRUE(run.exitedNormally) << run.status;
    EXPECT_EQ(run.report, "");
}

TEST_F(StoreTest, aFolderInThePlaceOfTheFileIsLeftAlone) {
    // A folder cannot be read as a store, but it may hold someone's files, so it must be neither
    // set aside nor replaced.
    fs::create_directory(file);
    EXPECT_FALSE(SettingsStore::open(file));
    EXPECT_EQ(logLinesContaining("is a folder, left as it is"), 1);
    EXPECT_EQ(logLinesContaining("kept in memory only"), 1);
    SettingsStore::setInt("Cash", 3);
    // Close returns true even though a value is dropped, because memory-only was announced at
    // open. The log still says that the values were not saved.
    EXPECT_TRUE(SettingsStore::close()) << "the start said the session saves nothing";
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(setAsideFiles().empty());
    EXPECT_EQ(logLinesContaining("were not saved"), 1);
}

TEST_F(StoreTest, withoutAFileTheStoreIsMemoryOnly) {
    SettingsStore::setInt("Cash", 1);
    // There is no path to write to, so save returns false. That is not treated as a failing disk,
    // and nothing is logged.
    EXPECT_FALSE(SettingsStore::save());
    SettingsStore::flushIfDirty();
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(StoreTest, openMakesTheFolderAndResetForgetsEverything) {
    // Neither "a" nor "b" exists yet, so open has to create more than one level.
    const fs::path nested = dir / "a" / "b" / "settings.json";
    ASSERT_TRUE(SettingsStore::open(nested));
    SettingsStore::setInt("Cash", 7);
    SettingsStore::close();
    EXPECT_TRUE(fs::exists(nested));

    ASSERT_TRUE(SettingsStore::open(nested));
    // The key is on the disk and was just loaded. Not finding it afterwards shows that memory was
    // emptied, not that the file lacked it.
    engine::StaticState::resetAll();
    EXPECT_FALSE(SettingsStore::isOpen());
    EXPECT_FALSE(SettingsStore::hasKey("Cash"));
}

// --- the backup of the last good save -----------------------------------------------------------

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture and get the path
    // as their argument.
    void (*damage)(const fs::path& file);
    const char* reported; ///< what the one log line says about the store
};

class StoreBackup : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreBackup, aDamagedStoreFallsBackToTheLastGoodSave) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1000);
    ASSERT_TRUE(SettingsStore::save());
    // The second save differs from the first, so that a backup lagging one save behind would show
    // up as 1000 in place of 1200.
    SettingsStore::setInt("Cash", 1200);
    SettingsStore::setFloat("music", 0.5f);
    ASSERT_TRUE(SettingsStore::save());
    EXPECT_EQ(readFile(SettingsStore::backupFile()), readFile(file)) << "every save refreshes the backup";

    SettingsStore::reset(); // the process ends; then the damage, then the next start
    GetParam().damage(file);
    Log::clear();
    // False although every value was recovered: the result speaks of the store file, not of the
    // backup.
    EXPECT_FALSE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200);
    EXPECT_EQ(SettingsStore::getFloat("music"), 0.5f);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(GetParam().reported), std::string::npos) << Log::lines()[0];
    EXPECT_NE(Log::lines()[0].find("loaded the backup"), std::string::npos) << Log::lines()[0];

    // Nothing was set since the start, so values loaded from the backup have to count as unsaved.
    // Otherwise this flush would do nothing and the next open would fall back again.
    SettingsStore::flushIfDirty(); // the first frame puts the store back in place
    SettingsStore::reset();
    Log::clear();
    EXPECT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200);
    EXPECT_TRUE(Log::lines().empty());
}

// Three kinds of damage: 1200 becomes 1208 in text that still parses, the file is cut to its first
// 30 bytes, or it is gone. A missing store with a backup beside it is not a first start, so that
// case is reported too.
INSTANTIATE_TEST_SUITE_P(
    Damage, StoreBackup,
    ::testing::Values(DamageCase{"flipped_digit",
                                 [](const fs::path& f) {
                                     std::string t = readFile(f);
                                     t[t.find("1200") + 3] = '8';
                                     writeFile(f, t);
                                 },
                                 "checksum"},
                      DamageCase{"truncated",
                                 [](const fs::path& f) { writeFile(f, readFile(f).substr(0, 30)); }, "corrupt"},
                      DamageCase{"removed", [](const fs::path& f) { fs::remove(f); }, "is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, onlyWhenTheBackupIsUnusableTooTheGameStartsFromDefaults) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1200);
    ASSERT_TRUE(SettingsStore::save());
    const fs::path backup = SettingsStore::backupFile();
    SettingsStore::reset();
    // The text ends in the middle of an object, so it cannot be parsed.
    writeFile(file, "{\"values\": ");
    writeFile(backup, "");
    Log::clear();

    EXPECT_FALSE(SettingsStore::open(file));
    EXPECT_TRUE(SettingsStore::keys().empty());
    // Both failures and the fallback to defaults fit in one line, so a single bad start is a
    // single report.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("the backup is corrupt too"), std::string::npos) << Log::lines()[0];
    EXPECT_NE(Log::lines()[0].find("starting from defaults"), std::string::npos) << Log::lines()[0];
    EXPECT_EQ(setAsideFiles().size(), 1u);
    EXPECT_EQ(filesStartingWith("settings.json.backup.corrupt-").size(), 1u) << "both are kept for inspection";
}

TEST_F(StoreTest, aCleanStartRefreshesALaggingBackupSoADamagedStoreLosesNothing) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1000);
    ASSERT_TRUE(SettingsStore::save());
    // At this point the backup holds 1000. It is kept to be put back after the second save.
    const std::string older = readFile(SettingsStore::backupFile());
    SettingsStore::setInt("Cash", 1200);
    ASSERT_TRUE(SettingsStore::save());
    const fs::path backup = SettingsStore::backupFile();
    SettingsStore::reset();
    writeFile(backup, older); // killed between the store's replace and the backup's

    Log::clear();
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200);
    // No setter and no flush ran since the start, so open itself has copied the newer content.
    EXPECT_EQ(readFile(backup), readFile(file)) << "the start brings the backup up to date";
    EXPECT_TRUE(Log::lines().empty());

    SettingsStore::reset();
    writeFile(file, "{\"values\": "); // and then the store is damaged
    EXPECT_FALSE(SettingsStore::open(file));
    // Had the clean start left the older backup in place, this would be 1000.
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200) << "the newest save survives in the backup";
}

// --- arithmetic on stored counts ---------------------------------------------------------------

struct AddCase {
    const char* name;
    // With no number here, setInt is not called and the sum starts from a key without an int.
    std::optional<int32_t> stored; ///< nothing: the key is missing (or, with `asFloat`, a float)
    int32_t delta;
    int32_t expected;
    bool asFloat = false;
};

class StoreAddInt : public StoreTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(StoreAddInt, saturatesAtTheInt32Limits) {
    const auto& c = GetParam();
    // The writes come in this order, so a case that sets both would end up with the float.
    if (c.stored) SettingsStore::setInt("Cash", *c.stored);
    // The float is not converted: the sum counts from zero, and 1e9 is replaced by an int of 7.
    if (c.asFloat) SettingsStore::setFloat("Cash", 1e9f);
    // The result is checked as returned and then as stored, so the clamped value has to be the one
    // that is kept.
    EXPECT_EQ(SettingsStore::addInt("Cash", c.delta), c.expected);
    EXPECT_EQ(SettingsStore::getInt("Cash"), c.expected);
    EXPECT_EQ(SettingsStore::typeOf("Cash"), SettingsStore::Type::Int);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Worked sums: 2147480000 + 5000 is 2147485000, above the limit of 2147483647, so it stops there,
// and ten below kMin + 5 stops at kMin. kMax + kMin is -1 and fits although the step is as large
// as it can be, so only the sum may be clamped, not the step.
INSTANTIATE_TEST_SUITE_P(
    Sums, StoreAddInt,
    ::testing::Values(AddCase{"race_win_near_the_top", 2147480000, 5000, kMax},
                      AddCase{"at_the_top", kMax, 1, kMax},
                      AddCase{"one_below_the_top", kMax - 1, 1, kMax},
                      AddCase{"below_the_bottom", kMin + 5, -10, kMin},
                      AddCase{"largest_step_down", kMax, kMin, -1},
                      AddCase{"ordinary", 1200, 1000, 2200},
                      AddCase{"purchase", 1200, -1200, 0},
                      AddCase{"missing_key_counts_from_zero", std::nullopt, 7, 7},
                      AddCase{"float_key_counts_from_zero", std::nullopt, 7, 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a disk that keeps failing -----------------------------------------------------------------

struct RetryCase {
    int failures;   ///< failed tries before the disk clears
    double waitFor; ///< seconds from the last failure to the next try
};

class StoreRetry : public StoreTest, public ::testing::WithParamInterface<std::tuple<RetryCase, bool>> {};

TEST_P(StoreRetry, backsOffBetweenTriesAndSavesOnceTheDiskClears) {
    const auto [c, background] = GetParam();
    SettingsStore::setBackgroundWrites(background);
    // Does the same as endFrame() in StoreBothWays, which this suite does not derive from.
    const auto endFrame = [] {
        SettingsStore::flushIfDirty();
        SettingsStore::waitForWrites();
    };
    ASSERT_TRUE(SettingsStore::open(file));
    fs::create_directory(tempFile()); // no temp file can be made: every save fails
    SettingsStore::setInt("Cash", 2);
    for (int i = 0; i < c.failures; ++i) {
        // 10 s is more than the longest wait of 2 s, so each turn is a real try and the number of
        // failures is exactly the one in the case.
        now += 10; // long enough for the next try
        endFrame();
        ASSERT_TRUE(SettingsStore::dirty());
    }
    fs::remove(tempFile());
    // Stops just short of the wait. With one failure at 110 s the next try is due at 110.25 s: the
    // flush at 110.24 s has to be skipped, and the one 0.01 s later has to save.
    now += c.waitFor - 0.01;
    endFrame();
    EXPECT_TRUE(SettingsStore::dirty()) << "still waiting before the next try";
    now += 0.01;
    endFrame();
    EXPECT_FALSE(SettingsStore::dirty()) << "saved as soon as the wait is over";
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 2);
    // Up to nine tries failed, but in one unbroken streak.
    EXPECT_EQ(logLinesContaining("save failed"), 1);
}

// The wait doubles from 0.25 s to 2 s over the first four failures. The case with nine shows that
// it stays at 2 s from there.
INSTANTIATE_TEST_SUITE_P(Waits, StoreRetry,
                         ::testing::Combine(::testing::Values(RetryCase{1, 0.25}, RetryCase{2, 0.5},
                                                              RetryCase{3, 1.0}, RetryCase{4, 2.0},
                                                              RetryCase{9, 2.0}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param).failures) + "_failures_" +
                                    (std::get<1>(info.param) ? "background" : "at_once");
                         });

TEST_P(StoreBothWays, changesThatCannotBeSavedAtExitAreReportedAsLost) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1);
    EXPECT_TRUE(SettingsStore::close()) << "nothing lost";

    ASSERT_TRUE(SettingsStore::open(file));
    fs::create_directory(tempFile());
    SettingsStore::setInt("Cash", 2);
    endFrame();
    // The failed frame has already logged its own line. Clearing it leaves just what close
    // reports.
    Log::clear();
    // The streak was reported before, but changes lost for good need a line of their own and a
    // result the caller can see.
    EXPECT_FALSE(SettingsStore::close());
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("lost"), std::string::npos) << Log::lines()[0];
    fs::remove(tempFile());
    ASSERT_TRUE(SettingsStore::open(file));
    // The failed session left the last good save as it was.
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1);
}

// --- the temp file and links -------------------------------------------------------------------

struct PlantedCase {
    const char* name;
    // Gets the temp file's path and the test folder, and puts something at that path before or
    // after the store is opened.
    void (*plant)(const fs::path& temp, const fs::path& dir);
};

class StoreTempFile : public StoreTest, public ::testing::WithParamInterface<std::tuple<PlantedCase, bool>> {};

TEST_P(StoreTempFile, isNeverWrittenThroughOrReused) {
    const auto [c, beforeOpen] = GetParam();
    // The file that one of the planted links leads to. Writing through the link would change it.
    writeFile(dir / "victim", "precious");
    if (beforeOpen) c.plant(tempFile(), dir); // left by a kill, or put there on purpose
    ASSERT_TRUE(SettingsStore::open(file));
    // Opening clears away a leftover temp file, so planting after it leaves the save to deal with
    // the path on its own.
    if (!beforeOpen) c.plant(tempFile(), dir);
    SettingsStore::setInt("Cash", 1200);
    ASSERT_TRUE(SettingsStore::save());

    EXPECT_EQ(readFile(dir / "victim"), "precious");
    // Creating a file through a dangling link would make the link's target, so that target must
    // still be missing.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // symlink_status looks at the link itself. A plain exists would follow it and take a dangling
    // link for no file at all.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tempFile())));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 1200);
    // One of the planted files is open to everybody. The store must not take over that mode, as it
    // would if the file were reused.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "progress is the player's own: mode 0600";
}

INSTANTIATE_TEST_SUITE_P(
    Planted, StoreTempFile,
    ::testing::Combine(
        ::testing::Values(PlantedCase{"link_to_another_file",
                                      [](const fs::path& t, const fs::path& d) { fs::create_symlink(d / "victim", t); }},
                          PlantedCase{"dangling_link",
                                      [](const fs::path& t, const fs::path& d) { fs::create_symlink(d / "nowhere", t); }},
                          PlantedCase{"strangers_file", [](const fs::path& t, const fs::path&) {
                                          // Longer than the store that gets saved, so writing over
                                          // it without cutting it would leave a tail of z's after
                                          // the JSON.
                                          writeFile(t, std::string(10000, 'z'));
                                          fs::permissions(t, fs::perms::all);
                                      }}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_before_open" : "_after_open");
    });

TEST_F(StoreTest, aStaleTempFileIsRemovedAtStart) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 5);
    // The save stops after ten bytes and leaves them in the temp file, as a kill would.
    SettingsStore::simulateCrashDuringNextSave(10);
    SettingsStore::flushIfDirty();
    // Checks that there is something to remove; without it the last expectation could pass for no
    // reason.
    ASSERT_TRUE(fs::exists(tempFile()));
    crashAndRestart();
    EXPECT_FALSE(fs::exists(tempFile()));
}

TEST_F(StoreTest, aLinkPutInPlaceWhileTheGameRunsIsNeverWrittenThrough) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1200);
    ASSERT_TRUE(SettingsStore::save());
    const fs::path fifo = dir / "fifo";
    // Opening a FIFO for writing normally blocks until somebody reads from it, so a save that went
    // through the link could hang the game.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The regular store is swapped for a link after a good save, so what was found at open no
    // longer holds and the save has to look at the path again.
    fs::remove(file);
    fs::create_symlink(fifo, file);

    SettingsStore::setInt("Cash", 1300);
    EXPECT_FALSE(SettingsStore::save());
    // The line names where the link leads, so the user can find what is in the way.
    EXPECT_EQ(logLinesContaining("is a link to a FIFO (" + fifo.string() + "): left as it is, not replaced"), 1);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1300) << "the game goes on in memory";
}

TEST_F(StoreTest, aStoreThatIsALinkKeepsTheLinkAndReplacesItsTarget) {
    fs::create_directory(dir / "synced");
    const fs::path target = dir / "synced" / "progress.json";
    fs::create_symlink("synced/progress.json", file); // relative, read from the link's folder
    ASSERT_TRUE(SettingsStore::open(file)) << "a link to nothing yet is a fresh store";
    SettingsStore::setInt("Cash", 1200);
    ASSERT_TRUE(SettingsStore::save());
    EXPECT_TRUE(fs::is_symlink(file));
    // symlink_status does not follow links, so this shows that the target itself is a regular
    // file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    SettingsStore::setInt("Cash", 1300);
    ASSERT_TRUE(SettingsStore::save());
    EXPECT_TRUE(fs::is_symlink(file));
    // The save leaves no temp file next to the target, where the finished file ends up.
    EXPECT_FALSE(fs::exists(dir / "synced" / "progress.json.tmp"));

    crashAndRestart();
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1300);

    // A damaged target is set aside beside itself; the link stays and leads to the next save.
    SettingsStore::reset();
    writeFile(target, "{");
    EXPECT_FALSE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1300) << "from the backup";
    EXPECT_TRUE(fs::is_symlink(file));
    // Nothing was set since the damaged start, but the values from the backup still have to be
    // written to the target.
    ASSERT_TRUE(SettingsStore::save());
    EXPECT_TRUE(fs::is_symlink(file));
    // Reads the target by its own path, so the result does not depend on the link.
    EXPECT_EQ(nlohmann::json::parse(readFile(target))["values"]["Cash"]["value"], 1300);
    bool setAsideBesideTarget = false;
    // setAsideFiles() looks only in the test folder, while the damaged file was moved within the
    // target's folder.
    for (const auto& e : fs::directory_iterator(dir / "synced"))
        setAsideBesideTarget |= e.path().filename().string().starts_with("progress.json.corrupt-");
    EXPECT_TRUE(setAsideBesideTarget);
}

} // namespace
