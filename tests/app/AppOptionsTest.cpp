/*
 * Checks how command-line arguments become an AppOptions and how bad ones are refused. Most cases
 * go through parse(), which adds the program name and hands back the verdict of parseArgs with its
 * error text; the last one calls parseStoreAssignment directly. Accepted lines are compared field
 * by field, refused ones by a fragment of their message. Some cases need real files and folders,
 * because paths are looked up on disk during parsing.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "app/AppOptions.h"

namespace {

// Takes the list by value so the program name can go in front, where argv[0] stands in a real
// call.
bool parse(std::vector<const char*> args, AppOptions& out, std::string& error) {
    args.insert(args.begin(), "formshift");
    return parseArgs(int(args.size()), args.data(), out, error);
}

TEST(AppOptions, everyFlagFillsItsOption) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--offscreen", "--scene", "LifeGame", "--frames", "120", "--seconds", "2.5",
                       "--fixed-dt", "0.02", "--data-dir", "saves", "--seed", "42", "--set", "selectedlevel=int:40",
                       "--set", "music=float:0.5", "--script", "tour.script", "--content", "mycontent",
                       "--screenshot", "shot.png", "--width", "800", "--height", "600", "--fullscreen",
                       "--device-memory", "2048", "--graphics-memory", "512"},
                      o, error))
        << error;
    EXPECT_TRUE(o.engine.headless && o.engine.offscreen && o.engine.fullscreen);
    EXPECT_EQ(o.scene, "LifeGame");
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.seconds, 2.5);
    // The dereference relies on the flag having been given. 0.02 has no exact binary form, hence
    // the tolerant comparison; 2.5 and 0.5 are exact and can use EXPECT_EQ.
    EXPECT_FLOAT_EQ(*o.fixedDt, 0.02f);
    EXPECT_EQ(o.engine.dataDir, "saves");
    EXPECT_EQ(o.seed, 42u);
    // Both --set pairs are kept in command-line order. The size is asserted first because indexing
    // a shorter vector would be undefined.
    ASSERT_EQ(o.sets.size(), 2u);
    EXPECT_EQ(o.sets[1].key, "music");
    EXPECT_EQ(o.sets[1].floatValue, 0.5f);
    EXPECT_EQ(o.script, "tour.script");
    EXPECT_EQ(o.engine.contentDir, "mycontent");
    EXPECT_TRUE(o.contentGiven);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.engine.width, 800);
    EXPECT_EQ(o.engine.height, 600);
    EXPECT_EQ(o.engine.deviceMemoryMB, 2048);
    EXPECT_EQ(o.engine.graphicsMemoryMB, 512);
    EXPECT_FALSE(o.help);
}

TEST(AppOptions, nothingGivenMeansAWindowAtTheFirstSceneUntilQuit) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.engine.headless);
    EXPECT_TRUE(o.scene.empty());
    EXPECT_FALSE(o.frames || o.seconds || o.fixedDt || o.seed);
    EXPECT_FALSE(o.contentGiven);
}

// One refused command line. `name` becomes the suffix of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct BadArgs {
    const char* name;
    std::vector<const char*> args;
    const char* message;
};

class AppOptionsRefuse : public ::testing::TestWithParam<BadArgs> {};

TEST_P(AppOptionsRefuse, withAClearMessage) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, o, error));
    // Refusal alone is not enough: a line turned down for some other reason would lack this
    // fragment.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Several values sit just past a conversion or a limit. 1e-50 is positive as a double but becomes
// 0 as a float, and 99999999999 is above 2147483647. A width of 7680 is allowed by itself, but
// 7680 x 7680 is 58,982,400 pixels against 33,177,600 for 7680 x 4320. The path cases need
// menu_tour.script to exist as a plain file in the fixtures folder.
INSTANTIATE_TEST_SUITE_P(
    Flags, AppOptionsRefuse,
    ::testing::Values(BadArgs{"unknown", {"--headless", "--turbo"}, "unknown flag --turbo"},
                      BadArgs{"value_missing", {"--scene"}, "--scene needs a value"},
                      BadArgs{"frames_not_a_number", {"--frames", "ten"}, "expected a frame count"},
                      BadArgs{"frames_negative", {"--frames", "-1"}, "expected a frame count"},
                      BadArgs{"seconds_nan", {"--seconds", "nan"}, "expected seconds"},
                      BadArgs{"fixed_dt_zero", {"--fixed-dt", "0"}, "expected seconds per frame, 0.0001 to 1"},
                      BadArgs{"fixed_dt_rounds_to_zero", {"--fixed-dt", "1e-50"}, "expected seconds per frame, 0.0001 to 1"},
                      BadArgs{"fixed_dt_too_long", {"--fixed-dt", "2"}, "expected seconds per frame, 0.0001 to 1"},
                      BadArgs{"width_tiny", {"--width", "3"}, "expected pixels"},
                      BadArgs{"width_huge", {"--width", "16384"}, "expected pixels (16 to 7680)"},
                      BadArgs{"window_too_many_pixels", {"--width", "7680", "--height", "7680"}, "a window of at most 7680 x 4320 pixels"},
                      BadArgs{"script_empty_path", {"--script", ""}, "--script : expected a file"},
                      BadArgs{"content_empty_path", {"--content", ""}, "expected a folder"},
                      BadArgs{"screenshot_empty_path", {"--screenshot", ""}, "expected a file"},
                      BadArgs{"memory_zero", {"--device-memory", "0"}, "expected megabytes"},
                      BadArgs{"set_no_type", {"--set", "selectedlevel=40"}, "expected KEY=TYPE:VALUE"},
                      BadArgs{"set_no_key", {"--set", "=int:4"}, "expected KEY=TYPE:VALUE"},
                      BadArgs{"set_bad_type", {"--set", "Cash=long:4"}, "type 'long' is not int, float or string"},
                      BadArgs{"set_bad_int", {"--set", "Cash=int:4.5"}, "'4.5' is not a 32-bit int"},
                      BadArgs{"set_int_overflow", {"--set", "Cash=int:99999999999"}, "is not a 32-bit int"},
                      BadArgs{"set_bad_float", {"--set", "music=float:loud"}, "'loud' is not a float"},
                      BadArgs{"script_is_a_folder", {"--script", FORMSHIFT_APP_FIXTURES}, "is a folder, not a script file"},
                      BadArgs{"data_dir_is_a_file", {"--data-dir", FORMSHIFT_APP_FIXTURES "/menu_tour.script"},
                              "can never hold the store: is not a folder"},
                      BadArgs{"data_dir_under_a_file", {"--data-dir", FORMSHIFT_APP_FIXTURES "/menu_tour.script/saves"},
                              "menu_tour.script is not a folder, so no folder can be made in it"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppOptions, aValueMayFollowAnEqualsSignAndTheLastOfARepeatedFlagCounts) {
    AppOptions o;
    std::string error;
    // In --set=Cash=int:5 the flag ends at the first equals sign, leaving Cash=int:5 as its value.
    // The later --frames replaces 5 with 9, whereas repeated --set flags add up to two entries.
    ASSERT_TRUE(parse({"--width=800", "--height", "600", "--scene=LifeGame", "--frames=5", "--frames", "9",
                       "--set=Cash=int:5", "--set", "music=float:0.5", "--version", "--verbose"},
                      o, error))
        << error;
    EXPECT_EQ(o.engine.width, 800);
    EXPECT_EQ(o.engine.height, 600);
    EXPECT_EQ(o.scene, "LifeGame");
    EXPECT_EQ(o.frames, 9u);
    ASSERT_EQ(o.sets.size(), 2u);
    EXPECT_EQ(o.sets[0].key, "Cash");
    EXPECT_EQ(o.sets[0].intValue, 5);
    EXPECT_TRUE(o.version && o.verbose);
    // The help lists the flags by group.
    const std::string help = usageText();
    for (const char* group : {"Play:", "Automation:", "Diagnostics:", "--fixed-dt S", "--replay FILE"})
        EXPECT_NE(help.find(group), std::string::npos) << group;
}

TEST(AppOptions, aDataDirWhoseStoreIsTakenByAFolderIsRefused) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X's in place and creates the folder, so it needs a writable
    // buffer that ends in them.
    std::string dir = (fs::temp_directory_path() / "formshift-options-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    AppOptions o;
    std::string error;
    EXPECT_TRUE(parse({"--data-dir", dir.c_str()}, o, error)) << error;
    // Missing folders are no reason to refuse, even several levels deep; a plain file in the way
    // is, as in data_dir_under_a_file.
    EXPECT_TRUE(parse({"--data-dir", (dir + "/not/yet/made").c_str()}, o, error)) << error;
    // The same dir was accepted above, so this entry alone causes the refusal.
    fs::create_directory(fs::path(dir) / "settings.json");
    EXPECT_FALSE(parse({"--data-dir", dir.c_str()}, o, error));
    EXPECT_NE(error.find("holds a folder named settings.json"), std::string::npos) << error;
    // The checks since mkdtemp are EXPECTs, which do not return, so the folder is removed even
    // when one fails.
    fs::remove_all(dir);
}

TEST(AppOptions, aStoredStringKeepsEverythingAfterTheFirstColon) {
    StoreAssignment a;
    std::string error;
    // The first equals sign ends the key and the first colon ends the type; the later colon and
    // equals sign belong to the text.
    ASSERT_TRUE(parseStoreAssignment("player=string:name: Rob=1", a, error)) << error;
    EXPECT_EQ(a.key, "player");
    EXPECT_EQ(a.type, StoreAssignment::Type::String);
    EXPECT_EQ(a.stringValue, "name: Rob=1");
}

} // namespace
