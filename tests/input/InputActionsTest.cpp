// The action table: what a broken table is told, the player's stored bindings over the
// table's (a corrupt one refused alone), rebinding with its conflicts, a rebinding kept
// across a restart, the defaults restored, and a key or a pad button driving an action.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"

using namespace engine;

namespace {

// Two groups live together (the HUD over the robot's panel) and one apart (the menu).
const char* kTable = R"({
  "groups": {"menu": ["menu"], "hud": ["hud", "robot"], "robot": ["robot", "hud"]},
  "padGlyphs": {"dpup": "D^"},
  "actions": [
    {"name": "accept", "label": "ACCEPT", "group": "menu", "keys": ["Return", "Space"], "pad": ["a"]},
    {"name": "pause", "label": "PAUSE", "group": "hud", "keys": ["Escape"], "pad": ["start"]},
    {"name": "to-robot", "label": "TO THE ROBOT", "group": "hud", "keys": ["R"], "pad": ["rightstick"]},
    {"name": "rocket", "label": "ROCKET", "group": "robot", "keys": ["X"], "pad": ["a"]},
    {"name": "to-animal", "label": "TO THE ANIMAL", "group": "robot", "keys": ["1"], "pad": ["dpup"]}
  ]})";

class InputActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::reset();
        InputActions::reset();
        Input::reset();
        Log::clear();
    }
    void TearDown() override {
        SettingsStore::reset();
        InputActions::reset();
        Input::reset();
    }
    void load() {
        std::string error;
        ASSERT_TRUE(InputActions::loadText(kTable, "actions.json", error)) << error;
    }
    const InputActions::Action& action(const char* name) {
        const auto* a = InputActions::find(name);
        if (!a) throw std::runtime_error(std::string("no action ") + name);
        return *a;
    }
};

TEST_F(InputActionsTest, ABrokenTableIsRefusedNamingTheField) {
    struct Case {
        const char* table;
        const char* error;
    };
    const Case cases[] = {
        {R"({"groups": {}})", "actions.json: actions: missing or not a list"},
        {R"({"groups": {"g": ["g"]}, "actions": [{"label": "X"}]})", "actions.json: actions[0].name: missing"},
        {R"({"groups": {"g": ["g"]}, "actions": [{"name": "a", "group": "nope"}]})",
         "actions.json: actions[0].group: \"nope\" is not a group"},
        {R"({"groups": {"g": ["g"]}, "actions": [{"name": "a", "group": "g", "keys": ["NoSuchKey"]}]})",
         "actions.json: actions[0].keys: \"NoSuchKey\" is not a key"},
        {R"({"groups": {"g": ["g"]}, "actions": [{"name": "a", "group": "g", "pad": ["z"]}]})",
         "actions.json: actions[0].pad: \"z\" is not a gamepad button"},
        {R"({"groups": {"g": ["g"]}, "actions": [{"name": "a", "group": "g"}, {"name": "a", "group": "g"}]})",
         "actions.json: actions[1].name: \"a\" twice"},
        {R"({"groups": {"g": "g"}, "actions": []})", "actions.json: groups.g: not a list"},
    };
    load(); // a good table first: a broken one must leave it in place
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        std::string error;
        EXPECT_FALSE(InputActions::loadText(c.table, "actions.json", error));
        EXPECT_EQ(error, c.error);
        EXPECT_NE(InputActions::find("rocket"), nullptr) << "the good table was lost";
    }
}

// A stored binding replaces the table's; one that names nothing, has the wrong type or takes
// another live action's input is refused with a line naming its store key, and only that
// action keeps its default.
TEST_F(InputActionsTest, StoredBindingsApplyAndACorruptOneFallsBackAlone) {
    SettingsStore::setString("bind.rocket.key", "F");
    SettingsStore::setString("bind.rocket.pad", "y");
    SettingsStore::setString("bind.pause.key", "Not A Key");
    SettingsStore::setInt("bind.pause.pad", 7);
    SettingsStore::setString("bind.to-animal.key", "R"); // the HUD's to-robot has R
    SettingsStore::setString("bind.accept.pad", "x");    // the menu lives apart: no conflict
    load();
    EXPECT_EQ(action("rocket").keys, std::vector<std::string>{"F"});
    EXPECT_EQ(action("rocket").pads, std::vector<std::string>{"y"});
    EXPECT_EQ(action("accept").pads, std::vector<std::string>{"x"});
    EXPECT_EQ(action("pause").keys, std::vector<std::string>{"Escape"});
    EXPECT_EQ(action("pause").pads, std::vector<std::string>{"start"});
    EXPECT_EQ(action("to-animal").keys, std::vector<std::string>{"1"});
    EXPECT_TRUE(Log::contains("settings: bind.pause.key \"Not A Key\" is not a key; pause keeps its default"));
    EXPECT_TRUE(Log::contains("settings: bind.pause.pad is not a string; pause keeps its default"));
    EXPECT_TRUE(Log::contains("settings: bind.to-animal.key \"R\" is to-robot's already; to-animal keeps its default"));
    // Nothing of the player's is deleted by a refusal.
    EXPECT_EQ(SettingsStore::getString("bind.pause.key"), "Not A Key");
}

TEST_F(InputActionsTest, ARebindingIsStoredSurvivesARestartAndAConflictIsRefused) {
    load();
    std::string why;
    // Taken by an action live at the same time: refused, naming it; nothing changes.
    EXPECT_FALSE(InputActions::rebind("rocket", false, "R", why));
    EXPECT_EQ(why, "to-robot");
    EXPECT_FALSE(InputActions::rebind("rocket", true, "start", why));
    EXPECT_EQ(why, "pause");
    EXPECT_FALSE(InputActions::rebind("rocket", false, "Nope", why));
    EXPECT_EQ(why, "\"Nope\" is not a key");
    EXPECT_EQ(action("rocket").keys, std::vector<std::string>{"X"});
    EXPECT_EQ(SettingsStore::typeOf("bind.rocket.key"), SettingsStore::Type::None);
    // Free, or only another group's (the menu's accept has A): taken, and stored.
    const uint64_t before = InputActions::revision();
    ASSERT_TRUE(InputActions::rebind("rocket", false, "G", why)) << why;
    ASSERT_TRUE(InputActions::rebind("accept", true, "x", why)) << why;
    EXPECT_GT(InputActions::revision(), before);
    EXPECT_EQ(InputActions::keyLabel("rocket"), "G");
    EXPECT_EQ(SettingsStore::getString("bind.rocket.key"), "G");

    // A restart: the store is read back from its file, the table again.
    const auto dir = std::filesystem::temp_directory_path() / "formshift-input-actions";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(SettingsStore::open(dir / "settings.json"));
    ASSERT_TRUE(InputActions::rebind("to-animal", true, "dpdown", why)) << why;
    ASSERT_TRUE(SettingsStore::close());
    InputActions::reset();
    ASSERT_TRUE(SettingsStore::open(dir / "settings.json"));
    load();
    EXPECT_EQ(action("to-animal").pads, std::vector<std::string>{"dpdown"});
    EXPECT_EQ(InputActions::padLabel("to-animal"), "DPDOWN");

    InputActions::restoreDefaults();
    EXPECT_EQ(action("to-animal").pads, std::vector<std::string>{"dpup"});
    EXPECT_EQ(InputActions::padLabel("to-animal"), "D^");
    EXPECT_EQ(SettingsStore::typeOf("bind.to-animal.pad"), SettingsStore::Type::None);
    SettingsStore::close();
    std::filesystem::remove_all(dir);
}

// Any key or pad button of an action presses it, by the player's binding once rebound.
TEST_F(InputActionsTest, AKeyOrAPadButtonDrivesItsAction) {
    load();
    struct Case {
        const char* input;
        const char* action;
    };
    const Case cases[] = {{"Return", "accept"}, {"Space", "accept"}, {"joystick a", "accept"},
                          {"joystick a", "rocket"}, {"X", "rocket"}, {"joystick rightstick", "to-robot"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Input::setKeyOverride(c.input, true);
        EXPECT_TRUE(InputActions::pressed(c.action));
        EXPECT_TRUE(InputActions::held(c.action));
        EXPECT_FALSE(InputActions::pressed("pause"));
        Input::setKeyOverride(c.input, false);
        Input::endFrame();
        EXPECT_FALSE(InputActions::held(c.action));
    }
    std::string why;
    ASSERT_TRUE(InputActions::rebind("rocket", false, "G", why));
    Input::setKeyOverride("X", true);
    EXPECT_FALSE(InputActions::pressed("rocket")) << "the old key still fires";
    Input::setKeyOverride("X", false);
    Input::setKeyOverride("G", true);
    EXPECT_TRUE(InputActions::pressed("rocket"));
    Input::setKeyOverride("G", false);
    EXPECT_FALSE(InputActions::pressed("no-such-action"));
}

} // namespace
