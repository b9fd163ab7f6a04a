// The caps on a button: each shows for the device the player used last (both before any
// input, neither after a touch), and a cap with an action shows that action's binding.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/input/Register.h"
#include "engine/ui/ActionLabel.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Builds two caps for one action, one for the keyboard and one for the pad, and checks which are
// shown and what they say as input arrives. Input, bindings and settings are global, so they are
// reset around each test. Each change is followed by step(), since the caps are read after a frame
// has run.
class ActionLabelTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerUiComponents();
        Input::reset();
        InputActions::reset();
        SettingsStore::reset();
        std::string error;
        // The bindings are loaded before the caps exist, so their first frame finds "fire". The
        // pad button dpup has a glyph, so its cap must read "D^" rather than the button's name.
        ASSERT_TRUE(InputActions::loadText(
            R"({"groups": {"hud": ["hud"]}, "padGlyphs": {"dpup": "D^"},
                "actions": [{"name": "fire", "group": "hud", "keys": ["X"], "pad": ["dpup"]}]})",
            "actions.json", error))
            << error;
        key = &cap("Key", false);
        pad = &cap("Pad", true);
        step();
    }
    void TearDown() override {
        Input::reset();
        InputActions::reset();
        SettingsStore::reset();
        WorldFixture::TearDown();
    }
    // Builds the image as parent and the text as its first child; shown() and label() rely on that
    // order. The "?" would remain if the label were not filled in.
    SceneObject& cap(const char* name, bool onPad) {
        SceneObject& c = world->createObject(name);
        c.addComponent<UiImage>();
        SceneObject& label = world->createObject("Label", &c);
        label.addComponent<UiText>().text = "?";
        auto& a = label.addComponent<ActionLabel>();
        a.action = "fire";
        a.pad = onPad;
        return c;
    }
    // A cap counts as shown when both its image and its text are enabled.
    static bool shown(SceneObject& c) {
        return c.component<UiImage>()->enabled() && c.children()[0]->component<UiText>()->enabled();
    }
    static std::string label(SceneObject& c) { return c.children()[0]->component<UiText>()->text; }
    // Plain pointers into the world, valid until WorldFixture::TearDown destroys it.
    SceneObject* key = nullptr;
    SceneObject* pad = nullptr;
};

TEST_F(ActionLabelTest, EachCapShowsForTheDeviceUsedLast) {
    EXPECT_TRUE(shown(*key));
    EXPECT_TRUE(shown(*pad)) << "before any input both caps show";
    EXPECT_EQ(label(*key), "X");
    EXPECT_EQ(label(*pad), "D^");
    struct Case {
        const char* what;
        std::function<void()> use;
        bool key, pad;
    };
    // The cases run in order on one world, each starting from the device the last one left.
    // Nothing releases G, so the final case presses H to make a new key press after the touch.
    const Case cases[] = {
        {"a pad button", [] { Input::setKeyOverride("joystick b", true); }, false, true},
        {"a key", [] { Input::setKeyOverride("G", true); }, true, false},
        {"a touch", [] { Input::injectTouch(3, Vec2(10, 10), TouchPhase::Began); }, false, false},
        {"a key again", [] { Input::setKeyOverride("H", true); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.use();
        step();
        EXPECT_EQ(shown(*key), c.key);
        EXPECT_EQ(shown(*pad), c.pad);
    }
    std::string why;
    // The false picks the keyboard binding rather than the pad's. The last case left the keyboard
    // in use, so the cap being read is the visible one.
    ASSERT_TRUE(InputActions::rebind("fire", false, "F", why)) << why;
    step();
    EXPECT_EQ(label(*key), "F") << "the cap did not follow the rebinding";
}

} // namespace
