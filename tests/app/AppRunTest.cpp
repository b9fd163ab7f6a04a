/*
 * Runs the whole app inside the test process and judges it by its exit status and by the
 * settings.json it leaves on disk. The fixture sets up headless options with a fixed step of 0.02
 * s, so frame counts can be worked out from seconds. A test then adjusts those options, usually
 * adds a script, and calls runApp. Engine state, the scene loader and the console's commands are
 * shared by the process, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AutomationConsole.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "tests/app/TestComponents.h"

namespace fs = std::filesystem;

namespace {

/// Runs the whole app in this process on the fixture content, with a private data folder.
class AppRun : public ::testing::Test {
protected:
    // Resets come first because an earlier test in this process may have left state behind. The
    // data folder is a subfolder of a fresh temporary one, so no run sees another test's store.
    void SetUp() override {
        engine::StaticState::resetAll();
        engine::SceneLoader::reset();
        engine::Log::setEcho(false);
        engine::Log::clear();
        apptest::registerTestComponents();
        AutomationConsole::resetCommands();
        std::string tmpl = (fs::temp_directory_path() / "formshift-app-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        options.engine.headless = true;
        options.engine.contentDir = std::string(FORMSHIFT_APP_FIXTURES) + "/content";
        options.contentGiven = true;
        options.engine.dataDir = (dir / "data").string();
        options.fixedDt = 0.02f;
    }
    void TearDown() override {
        AutomationConsole::resetCommands();
        engine::StaticState::resetAll();
        engine::SceneLoader::reset();
        engine::Log::setEcho(true);
        std::error_code ec;
        // With an error code passed in, a failed delete does not throw and so cannot fail the
        // test.
        fs::remove_all(dir, ec);
    }
    int runWithScript(const std::string& text) {
        const fs::path script = dir / "run.script";
        // The temporary stream is closed at the end of this statement, so the text is fully on
        // disk before runApp opens the script.
        std::ofstream(script) << text;
        options.script = script.string();
        return runApp(options);
    }
    // A missing or broken file gives a discarded value rather than an exception; callers can test
    // is_object() to tell.
    nlohmann::json storeOnDisk() const {
        std::ifstream in(dir / "data" / "settings.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    fs::path dir;
    AppOptions options;
};

TEST_F(AppRun, startsAtBuildIndexZeroAndPlaysADelayedCallThroughTheFrameLoop) {
    const int status = runWithScript(R"(
        expect-scene range
        call /Bomb Fuse Light
        wait 0.5
        expect-field /Bomb Fuse burns 1
        expect-store burns 1
    )");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(storeOnDisk()["values"]["burns"]["value"], 1) << "the store is persisted at exit";
}

TEST_F(AppRun, storeWritesReachTheDiskAtTheEndOfTheFrame) {
    // A command that reads the file while the game runs.
    nlohmann::json seen;
    // The command holds references to this test's locals, so it must not be run once the test has
    // returned; TearDown resets the commands.
    AutomationConsole::addCommand("peek-store", [&](AutomationConsole::Context&) {
        engine::SettingsStore::waitForWrites(); // the save started at the end of the last frame
        seen = storeOnDisk();
        return true;
    });
    options.sets.push_back({"selectedlevel", StoreAssignment::Type::Int, 40, 0, ""});
    // The frame between the write and the peek matters: it lets a frame end, which is when the
    // save starts. Both the scripted value and the one from options.sets must then be in the file.
    const int status = runWithScript("store-set Cash int 900\nframes 1\npeek-store\nquit");
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(seen.is_object());
    EXPECT_EQ(seen["values"]["Cash"]["value"], 900);
    EXPECT_EQ(seen["values"]["selectedlevel"]["value"], 40);
}

TEST_F(AppRun, aFailedExpectationEndsTheRunWithStatusOne) {
    options.scene = "quiet";
    // /Nothing is meant to match no object: asking for false does not make an absent object pass
    // as inactive.
    EXPECT_EQ(runWithScript("expect-scene quiet\nexpect-active /Nothing false"), 1);
}

TEST_F(AppRun, aScriptCutShortByTheFrameLimitFails) {
    // Ten frames of 0.02 s cover 0.2 s, far short of the 5 s wait, so the script cannot finish and
    // the run must not count as a pass.
    options.frames = 10;
    EXPECT_EQ(runWithScript("wait 5"), 1);
}

struct LimitCase {
    const char* name;
    // An empty optional means no such limit, while 0 is a real limit that lets no frame run.
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    int expectedFrames; ///< -1: no frame ran
};

class AppRunLimit : public AppRun, public ::testing::WithParamInterface<LimitCase> {};

// The frame count is read back from the store's frames key. With both limits set, the one reached
// first ends the run: 1000 frames against 0.1 s stops after 0.1 / 0.02 = 5 frames, and 3 frames
// against 5 s stops after 3.
TEST_P(AppRunLimit, runsExactlyTheFramesAskedFor) {
    options.scene = "quiet";
    options.frames = GetParam().frames;
    options.seconds = GetParam().seconds;
    EXPECT_EQ(runApp(options), 0);
    const auto store = storeOnDisk();
    // When no frame ran, a missing file and a store without the key are both accepted.
    if (GetParam().expectedFrames < 0) EXPECT_FALSE(store.is_object() && store["values"].contains("frames"));
    else EXPECT_EQ(store["values"]["frames"]["value"], GetParam().expectedFrames);
}

// At --fixed-dt 0.02: 5 s are 250 frames, not the 251 that summing 0.02f would give.
INSTANTIATE_TEST_SUITE_P(Limits, AppRunLimit,
                         ::testing::Values(LimitCase{"five_seconds", std::nullopt, 5.0, 250},
                                           LimitCase{"three_frames", 3, std::nullopt, 3},
                                           LimitCase{"frames_first", 3, 5.0, 3},
                                           LimitCase{"seconds_first", 1000, 0.1, 5},
                                           LimitCase{"no_frames", 0, std::nullopt, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppRun, anUnknownSceneOrMissingContentIsAStartupFailure) {
    options.scene = "nowhere";
    EXPECT_EQ(runApp(options), 1);
    // Cleared so that the second failure comes from the content folder, which was never created,
    // and not from the unknown scene again.
    options.scene.clear();
    options.engine.contentDir = (dir / "empty").string();
    EXPECT_EQ(runApp(options), 1);
}

} // namespace
