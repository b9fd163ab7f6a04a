// Details a player sees on the shipped HUD and menu: the coin wears the menu's coin and keeps
// off the HEALTH label, the minimap stays under the level's panels, and no two buttons of
// the level selection touch.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kits/ads/AdsService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiGraphic.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

// Strict comparisons mean rectangles that only share an edge do not overlap when gap is 0. A
// positive gap demands clear space: with gap 8, an edge at x = 100 and a neighbour starting at 105
// still count as overlapping (105 < 108), while one starting at 108 does not.
bool overlap(const ScreenRect& a, const ScreenRect& b, float gap = 0) {
    return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap && b.min.y < a.max.y + gap;
}

class HudDetails : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        // The level is chosen before a test loads its scene. The 1280x720 screen set next is also
        // the size the area limit in the last test is worked out from.
        progress::selectedlevel.set(1);
        Canvas::setScreenSize({1280, 720});
    }
    // Throws with the path in the message instead of returning null, so a renamed scene object
    // ends the test by name and callers can use the reference unchecked.
    SceneObject& at(const char* path) {
        SceneObject* o = world->findPath(path);
        if (!o) throw std::runtime_error(std::string("no ") + path);
        return *o;
    }
    // Position in a freshly built draw list of the first graphic owned by exactly this object;
    // graphics on its children do not count. Gives -1 when the object draws nothing.
    int drawIndex(const SceneObject& o) {
        const auto items = UiSystem::drawList(*world);
        for (size_t i = 0; i < items.size(); ++i)
            if (&items[i].graphic->object() == &o) return int(i);
        return -1;
    }
};

TEST_F(HudDetails, TheCoinsWearTheMenusCoinAndKeepOffTheHealthLabel) {
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
    step(2);
    std::vector<SceneObject*> coins = {&at("/GameCanvas/GameplayControls/CoinCounter/CoinIcon")};
    for (auto& c : at("/GameCanvas/GameplayControls/CoinRain").children()) coins.push_back(c.get());
    const ScreenRect health = screenRectOf(at("/GameCanvas/GameplayControls/HealthBar/Label"));
    for (SceneObject* c : coins) {
        const UiImage* image = c->component<UiImage>();
        ASSERT_NE(image, nullptr) << c->path();
        EXPECT_TRUE(image->texture) << c->path() << " is a flat square";
        EXPECT_FALSE(image->raycastTarget) << c->path();
        EXPECT_FALSE(overlap(screenRectOf(*c), health)) << c->path() << " covers HEALTH";
    }
}

TEST_F(HudDetails, TheMinimapDrawsUnderTheLevelsPanels) {
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
    step(2);
    SceneObject& minimap = at("/MapCanvas/Minimap");
    for (const char* panel : {"/GameCanvas/SuccessPanel", "/GameCanvas/FailPanel", "/GameCanvas/PausePanel"}) {
        SceneObject& p = at(panel);
        p.setActive(true);
        step();
        // Without this check an undrawn minimap, at -1, would pass the comparison below. An
        // undrawn panel needs no such guard, as its -1 makes that comparison fail.
        ASSERT_GE(drawIndex(minimap), 0);
        EXPECT_LT(drawIndex(minimap), drawIndex(p)) << panel;
        // Hidden again so that the next panel is compared without this one.
        p.setActive(false);
    }
}

TEST_F(HudDetails, NoTwoButtonsOfTheLevelSelectionTouch) {
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("mainmenu"));
    step(2);
    at("/MenuCanvas/LevelPanel").setActive(true);
    at("/MenuCanvas/LevelPanel/LevelSelection").setActive(true);
    step();
    std::vector<SceneObject*> buttons;
    // A std::function because the lambda calls itself. An inactive object ends the walk for its
    // whole branch, which is why the panel and its parent are both activated first.
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (!o.activeInScene()) return;
        for (auto& c : o.allComponents())
            if (dynamic_cast<UiPointerReceiver*>(c.get())) buttons.push_back(&o);
        for (auto& ch : o.children()) collect(*ch);
    };
    collect(at("/MenuCanvas/LevelPanel/LevelSelection"));
    // Keeps the pair check from passing on an empty or nearly empty list.
    ASSERT_GT(buttons.size(), 10u);
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(screenRectOf(*buttons[i]), screenRectOf(*buttons[j]), 8.0f))
                << buttons[i]->path() << " touches " << buttons[j]->path();
}

// With the banner's strip taken, each form's controls beside the shared HUD: no two buttons
// touch (elements anchored to different edges move apart by different amounts).
TEST_F(HudDetails, NoTwoButtonsOfALevelsHudTouchUnderTheBanner) {
    AdsService::showBanner(BannerPosition::Top, BannerType::Smart);
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
    step(2);
    SceneObject& canvas = at("/GameCanvas");
    SceneObject& shared = at("/GameCanvas/GameplayControls");
    std::vector<SceneObject*> panels;
    // The shared controls match the suffix too, so they are left out here and collected separately
    // for each form.
    for (auto& c : canvas.children())
        if (c->name().ends_with("Controls") && c.get() != &shared) panels.push_back(c.get());
    // Adding or removing a form's controls panel means changing this count.
    ASSERT_EQ(panels.size(), 7u);
    std::function<void(SceneObject&, std::vector<SceneObject*>&)> collect = [&](SceneObject& o, std::vector<SceneObject*>& out) {
        // Buttons and pedals; a drag area for the camera (a fifth of the screen or more) lies under them.
        const ScreenRect r = screenRectOf(o);
        // The limit is 184320 square units, so a 640x288 receiver is already an area. It is only
        // left out itself; its children are still walked.
        const bool area = (r.max.x - r.min.x) * (r.max.y - r.min.y) >= 1280.0f * 720.0f / 5;
        for (auto& c : o.allComponents())
            if (dynamic_cast<UiPointerReceiver*>(c.get()) && o.activeSelf() && !area) out.push_back(&o);
        // Tests activeSelf rather than activeInScene, so a form panel that is switched off still
        // yields its buttons.
        for (auto& ch : o.children())
            if (ch->activeSelf()) collect(*ch, out);
    };
    // Each form is checked with the shared HUD in a fresh list, so buttons of two different forms
    // are never compared.
    for (SceneObject* form : panels) {
        std::vector<SceneObject*> buttons;
        collect(shared, buttons);
        collect(*form, buttons);
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                // A button nested in another is expected to lie over it, so such pairs are
                // skipped.
                if (buttons[i]->isDescendantOf(*buttons[j]) || buttons[j]->isDescendantOf(*buttons[i])) continue;
                EXPECT_FALSE(overlap(screenRectOf(*buttons[i]), screenRectOf(*buttons[j])))
                    << buttons[i]->path() << " touches " << buttons[j]->path();
            }
    }
}

} // namespace
#endif
