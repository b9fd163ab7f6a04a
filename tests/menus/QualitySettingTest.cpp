// The renderer's QUALITY setting: each stored value picks the renderer's quality (the
// device's tier for AUTO, or for a bad value with a log line), and QUALITY in the settings steps through them.
#ifdef FORMSHIFT_CONTENT_DIR
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "menus/MainMenu.h"
#include "menus/services/QualitySetting.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class QualitySetting : public testsupport::ShippedSceneFixture {};

// Each row starts from an empty store, applies its own setting and asks for the quality twice: as
// for a screen (false) and as for offscreen drawing (true). A stored 2 gives the high tier even
// with highTier false, while 9 falls back to what highTier says.
TEST_F(QualitySetting, EachStoredValueReachesTheRenderer) {
    struct Case {
        const char* what;
        std::function<void()> store;
        bool highTier;
        int shadowMap;
        bool logged;
    };
    // The tiers are told apart by their shadow maps.
    const int high = RenderQuality::high().shadowMapSize, low = RenderQuality::low().shadowMapSize;
    // With equal sizes the shadow map check below would pass whichever tier was picked.
    ASSERT_NE(high, low);
    const Case cases[] = {
        {"auto on a roomy device", [] {}, true, high, false},
        {"auto on a modest one", [] {}, false, low, false},
        {"low on a roomy device", [] { SettingsStore::setInt(qualitysetting::kKey, 1); }, true, low, false},
        {"high on a modest one", [] { SettingsStore::setInt(qualitysetting::kKey, 2); }, false, high, false},
        {"a bad value", [] { SettingsStore::setInt(qualitysetting::kKey, 9); }, false, low, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The auto rows store nothing, so they need the key gone; the log is emptied so that a
        // line counts only for its own row.
        SettingsStore::deleteAll();
        Log::clear();
        c.store();
        const RenderQuality q = qualitysetting::choose(false, c.highTier);
        EXPECT_EQ(q.shadowMapSize, c.shadowMap);
        EXPECT_TRUE(q.governor) << "a screen keeps the frame-time governor";
        EXPECT_FALSE(qualitysetting::choose(true, c.highTier).governor) << "offscreen keeps it off";
        // Compared both ways: the line must be there for the stored 9 and missing for the other
        // rows.
        EXPECT_EQ(Log::contains("settings: quality 9 is not 0 (the device's), 1 (low) or 2 (high)"), c.logged);
    }
}

TEST_F(QualitySetting, TheSettingsButtonStepsAutoLowHigh) {
    // A fatal failure inside the helper only leaves the helper; the macro ends this test too.
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("mainmenu"));
    step(3);
    world->findFirst<MainMenu>(true)->Settings();
    step();
    SceneObject* button = world->findPath("/MenuCanvas/SettingsPanel/Dialog/Card/QualityButton");
    ASSERT_NE(button, nullptr);
    auto* label = world->findPath("/MenuCanvas/SettingsPanel/Dialog/Card/QualityButton/Label")->component<UiText>();
    EXPECT_EQ(label->text, "QUALITY: AUTO");
    // Three presses make a full round, 0 to 1 to 2 and back to 0, so the last one checks the wrap.
    for (const char* shown : {"QUALITY: LOW", "QUALITY: HIGH", "QUALITY: AUTO"}) {
        button->component<UiButton>()->press();
        step();
        EXPECT_EQ(label->text, shown);
    }
    EXPECT_EQ(SettingsStore::getInt(qualitysetting::kKey), 0);
}

} // namespace
#endif
