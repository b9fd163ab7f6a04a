#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"

using engine::Log;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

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
        engine::StaticState::resetAll();
        Log::setEcho(false);
        Log::clear();
        std::string tmpl = (fs::temp_directory_path() / "formshift-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "settings.json";
    }
    void TearDown() override {
        SettingsStore::reset();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        Log::setEcho(true);
    }
    /// The process ends without a chance to flush, then starts again.
    void crashAndRestart() {
        SettingsStore::reset();
        SettingsStore::open(file);
    }
    nlohmann::json onDisk() const { return nlohmann::json::parse(readFile(file)); }
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("settings.json.corrupt-")) out.push_back(e.path());
        return out;
    }
    fs::path dir;
    fs::path file;
};

// --- types and defaults ------------------------------------------------------------------------

enum class Kind { None, Int, Float, String };

struct TypeCase {
    Kind stored;
    Kind read;
};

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
    const bool match = stored == read;

    EXPECT_EQ(SettingsStore::hasKey("Cash"), stored != Kind::None);
    EXPECT_FALSE(SettingsStore::hasKey("cash")) << "keys are case-sensitive";
    switch (read) {
    case Kind::Int:
        EXPECT_EQ(SettingsStore::getInt("Cash"), match ? -1234 : 0);
        EXPECT_EQ(SettingsStore::getInt("Cash", 77), match ? -1234 : 77);
        break;
    case Kind::Float:
        EXPECT_EQ(SettingsStore::getFloat("Cash"), match ? 0.25f : 0.0f);
        EXPECT_EQ(SettingsStore::getFloat("Cash", 1.0f), match ? 0.25f : 1.0f);
        break;
    default:
        EXPECT_EQ(SettingsStore::getString("Cash"), match ? "lots" : "");
        EXPECT_EQ(SettingsStore::getString("Cash", "none"), match ? "lots" : "none");
        break;
    }
}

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
    EXPECT_EQ(SettingsStore::getInt("music", -1), -1);
    EXPECT_EQ(SettingsStore::getFloat("music"), 0.5f);

    SettingsStore::setInt("Gun", 3);
    SettingsStore::deleteKey("music");
    EXPECT_FALSE(SettingsStore::hasKey("music"));
    EXPECT_EQ(SettingsStore::getFloat("music", 1.0f), 1.0f);
    EXPECT_EQ(SettingsStore::getInt("Gun"), 3);
    SettingsStore::deleteAll();
    EXPECT_TRUE(SettingsStore::keys().empty());
}

// --- persistence -------------------------------------------------------------------------------

/// Cases that hold for end-of-frame saves made at once and on the writer thread alike.
class StoreBothWays : public StoreTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SettingsStore::setBackgroundWrites(GetParam());
    }
    /// The end of a frame, and the time for a background save to land.
    void endFrame() {
        SettingsStore::flushIfDirty();
        SettingsStore::waitForWrites();
    }
};

INSTANTIATE_TEST_SUITE_P(Saves, StoreBothWays, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "background" : "at_once"; });

TEST_P(StoreBothWays, valuesSurviveARestartWithTheirTypes) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", std::numeric_limits<int32_t>::max());
    SettingsStore::setInt("unlockedlevels", std::numeric_limits<int32_t>::min());
    SettingsStore::setFloat("music", 0.1f);
    SettingsStore::setFloat("weird", std::numeric_limits<float>::infinity());
    SettingsStore::setString("name", "Rob\xc3\xb6t \"one\"\n");
    SettingsStore::setString("empty", "");
    endFrame();
    EXPECT_FALSE(SettingsStore::dirty());

    crashAndRestart(); // flushed values are safe even without a clean exit
    EXPECT_EQ(SettingsStore::getInt("Cash"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SettingsStore::getInt("unlockedlevels"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SettingsStore::getFloat("music"), 0.1f);
    EXPECT_EQ(SettingsStore::getFloat("weird"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(SettingsStore::getString("name"), "Rob\xc3\xb6t \"one\"\n");
    EXPECT_EQ(SettingsStore::typeOf("empty"), SettingsStore::Type::String);
    EXPECT_EQ(SettingsStore::getInt("music", -1), -1) << "a float stays a float across a restart";
}

TEST_P(StoreBothWays, closeFlushesWritesMadeSinceTheLastFrame) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("selectedlevel", 40);
    SettingsStore::close();
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("selectedlevel"), 40);
    SettingsStore::deleteKey("selectedlevel");
    SettingsStore::close();
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_FALSE(SettingsStore::hasKey("selectedlevel"));
}

TEST_F(StoreTest, nothingIsWrittenWhenNothingChanged) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 5);
    SettingsStore::flushIfDirty();
    SettingsStore::setInt("Cash", 5);
    SettingsStore::setFloat("nan", std::nanf(""));
    SettingsStore::flushIfDirty();
    SettingsStore::setFloat("nan", std::nanf(""));
    EXPECT_FALSE(SettingsStore::dirty());
}

// --- a save that dies midway -------------------------------------------------------------------

class StoreCrash : public StoreTest, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {};

TEST_P(StoreCrash, leavesThePreviousFileWholeAndTheNextFlushSucceeds) {
    const auto [bytes, background] = GetParam();
    SettingsStore::setBackgroundWrites(background);
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 100);
    SettingsStore::setString("note", std::string(4000, 'x'));
    ASSERT_TRUE(SettingsStore::save());
    const std::string before = readFile(file);

    SettingsStore::setInt("Cash", 999);
    SettingsStore::simulateCrashDuringNextSave(bytes);
    SettingsStore::flushIfDirty(); // the end of the frame
    SettingsStore::waitForWrites();
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(SettingsStore::getInt("Cash"), 999) << "the game goes on with its values";
    EXPECT_TRUE(SettingsStore::dirty()) << "and saves them again at the next flush";

    SettingsStore::flushIfDirty();
    SettingsStore::waitForWrites();
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 999);

    // A save made at once (the app's exit) is safe the same way.
    SettingsStore::setInt("Cash", 998);
    SettingsStore::simulateCrashDuringNextSave(bytes);
    EXPECT_FALSE(SettingsStore::save());
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 999);

    // And had the process really died there, the restart reads the old values.
    SettingsStore::setInt("Cash", 5);
    SettingsStore::simulateCrashDuringNextSave(bytes);
    SettingsStore::flushIfDirty();
    crashAndRestart();
    EXPECT_EQ(SettingsStore::getInt("Cash"), 999);
    EXPECT_TRUE(setAsideFiles().empty());
}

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
    std::string text;
};

class StoreCorrupt : public StoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(StoreCorrupt, isSetAsideReportedOnceAndTheGameStartsFromDefaults) {
    writeFile(file, GetParam().text);
    EXPECT_FALSE(SettingsStore::open(file));

    EXPECT_TRUE(SettingsStore::keys().empty());
    EXPECT_EQ(SettingsStore::getInt("Cash"), 0);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(file.string()), std::string::npos) << Log::lines()[0];
    EXPECT_NE(Log::lines()[0].find("corrupt"), std::string::npos) << Log::lines()[0];

    const auto aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), GetParam().text) << "the bad file is kept for inspection";
    EXPECT_NE(Log::lines()[0].find(aside[0].filename().string()), std::string::npos);
    EXPECT_FALSE(fs::exists(file));

    SettingsStore::setInt("Cash", 10);
    SettingsStore::close();
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 10);
}

const std::string kGood = R"({"version": 1, "values": {"Cash": {"type": "int", "value": 1200}, "music": {"type": "float", "value": 0.5}}})";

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
                      CorruptCase{"future_version", R"({"version": 2, "values": {}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, aWellFormedFileLoads) {
    writeFile(file, kGood);
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200);
    EXPECT_EQ(SettingsStore::getFloat("music"), 0.5f);
    EXPECT_TRUE(Log::lines().empty());
}

// --- saves that fail ---------------------------------------------------------------------------

TEST_P(StoreBothWays, aFailingSaveKeepsTheOldFileLogsOncePerStreakAndRetries) {
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1);
    ASSERT_TRUE(SettingsStore::save());
    const std::string before = readFile(file);

    // A directory where the temp file must go: the create fails even for root.
    fs::create_directory(fs::path(file.string() + ".tmp"));
    SettingsStore::setInt("Cash", 2);
    for (int frame = 0; frame < 5; ++frame) endFrame();
    EXPECT_EQ(logLinesContaining("save failed"), 1);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(SettingsStore::dirty());
    EXPECT_EQ(SettingsStore::getInt("Cash"), 2);

    fs::remove(fs::path(file.string() + ".tmp"));
    endFrame();
    EXPECT_FALSE(SettingsStore::dirty());
    EXPECT_EQ(onDisk()["values"]["Cash"]["value"], 2);
    EXPECT_EQ(logLinesContaining("again"), 1);

    // A new streak is reported again.
    fs::create_directory(fs::path(file.string() + ".tmp"));
    SettingsStore::setInt("Cash", 3);
    endFrame();
    EXPECT_EQ(logLinesContaining("save failed"), 2);
}

TEST_F(StoreTest, aReadOnlyFolderKeepsTheGameRunningInMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(SettingsStore::open(file));
    SettingsStore::setInt("Cash", 1);
    ASSERT_TRUE(SettingsStore::save());
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    SettingsStore::setInt("Cash", 2);
    SettingsStore::flushIfDirty();
    SettingsStore::close(); // exit: one more try, still failing
    EXPECT_EQ(logLinesContaining("save failed"), 1);
    fs::permissions(dir, fs::perms::owner_all);
    ASSERT_TRUE(SettingsStore::open(file));
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1);
}

TEST_F(StoreTest, aFolderInThePlaceOfTheFileIsLeftAlone) {
    fs::create_directory(file);
    EXPECT_FALSE(SettingsStore::open(file));
    EXPECT_EQ(logLinesContaining("is not a file"), 1);
    SettingsStore::setInt("Cash", 3);
    SettingsStore::close();
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(setAsideFiles().empty());
    EXPECT_EQ(logLinesContaining("save failed"), 1);
}

TEST_F(StoreTest, withoutAFileTheStoreIsMemoryOnly) {
    SettingsStore::setInt("Cash", 1);
    EXPECT_FALSE(SettingsStore::save());
    SettingsStore::flushIfDirty();
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(StoreTest, openMakesTheFolderAndResetForgetsEverything) {
    const fs::path nested = dir / "a" / "b" / "settings.json";
    ASSERT_TRUE(SettingsStore::open(nested));
    SettingsStore::setInt("Cash", 7);
    SettingsStore::close();
    EXPECT_TRUE(fs::exists(nested));

    ASSERT_TRUE(SettingsStore::open(nested));
    engine::StaticState::resetAll();
    EXPECT_FALSE(SettingsStore::isOpen());
    EXPECT_FALSE(SettingsStore::hasKey("Cash"));
}

} // namespace
