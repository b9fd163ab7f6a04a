// The settings' CONTROLS page on the shipped menu: a row's key chosen and a new key pressed
// rebinds the action (and the store holds it); one another live action has is refused with
// that action named; Escape cancels the wait without leaving the page, then leaves it for
// the settings; DEFAULTS puts the table's keys back.
#ifdef FORMSHIFT_CONTENT_DIR
#include "engine/core/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "menus/MainMenu.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class ControlsPage : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        InputActions::reset();
        Input::reset();
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("mainmenu"));
        step(3);
        world->findFirst<MainMenu>(true)->Settings();
        step();
        click("/MenuCanvas/SettingsPanel/Dialog/Card/ControlsButton");
        ASSERT_TRUE(shown("/MenuCanvas/ControlsPage"));
    }
    void TearDown() override {
        InputActions::reset();
        Input::reset();
        ShippedSceneFixture::TearDown();
    }
    bool shown(const char* path) {
        SceneObject* o = world->findPath(path);
        return o && o->activeInScene();
    }
    void click(const std::string& path) {
        SceneObject* o = world->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->component<UiButton>()->press();
        step(2);
    }
    void key(const char* name) {
        Input::setKeyOverride(name, true);
        step();
        Input::setKeyOverride(name, false);
        step();
    }
    std::string text(const std::string& path) { return world->findPath(path)->component<UiText>()->text; }
    static constexpr const char* kRows = "/MenuCanvas/ControlsPage/Card/Rows/";
    static constexpr const char* kMessage = "/MenuCanvas/ControlsPage/Card/Message";
};

TEST_F(ControlsPage, AChosenKeyRebindsAConflictIsRefusedAndDefaultsComeBack) {
    const std::string rocket = std::string(kRows) + "rocket/Key";
    EXPECT_EQ(text(rocket + "/Text"), "X");
    click(rocket);
    key("G");
    EXPECT_EQ(text(rocket + "/Text"), "G");
    EXPECT_EQ(SettingsStore::getString("bind.rocket.key"), "g");
    Input::setKeyOverride("G", true);
    EXPECT_TRUE(InputActions::pressed("rocket"));
    Input::setKeyOverride("G", false);
    Input::endFrame();

    // R is the HUD's way back to the robot, live with the robot's rocket: refused.
    click(rocket);
    key("R");
    EXPECT_EQ(text(rocket + "/Text"), "G");
    EXPECT_EQ(text(kMessage), "R is TO THE ROBOT's already: choose another");

    // A pad button the same way.
    const std::string cannon = std::string(kRows) + "cannon/Pad";
    click(cannon);
    key("joystick y");
    EXPECT_EQ(text(cannon + "/Text"), "Y");

    click(std::string("/MenuCanvas/ControlsPage/Card/DefaultsButton"));
    EXPECT_EQ(text(rocket + "/Text"), "X");
    EXPECT_EQ(text(cannon + "/Text"), "X");
    EXPECT_EQ(SettingsStore::typeOf("bind.rocket.key"), SettingsStore::Type::None);
}

TEST_F(ControlsPage, EscapeCancelsTheWaitThenLeavesForTheSettings) {
    click(std::string(kRows) + "pause/Key");
    key("Escape");
    EXPECT_TRUE(shown("/MenuCanvas/ControlsPage")) << "the Escape that cancelled also left the page";
    EXPECT_EQ(text(std::string(kRows) + "pause/Key/Text"), "ESCAPE");
    EXPECT_EQ(text(kMessage), "Unchanged");
    key("Escape");
    EXPECT_FALSE(shown("/MenuCanvas/ControlsPage"));
    EXPECT_TRUE(shown("/MenuCanvas/SettingsPanel/Dialog"));
}

} // namespace
#endif
