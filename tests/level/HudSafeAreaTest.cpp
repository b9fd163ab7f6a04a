// The ad banner's strip over the shipped scenes: with a banner shown at the top, no button,
// slider or HUD text of any canvas (shown or waiting to be shown) lies under it.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <string>

#include "engine/kits/ads/AdsService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class HudSafeArea : public testsupport::ShippedSceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        progress::selectedlevel.set(1);
        Canvas::setScreenSize({1280, 720});
    }
    /// Elements a player reads or touches: receivers, and texts with something to say.
    static bool matters(const SceneObject& o) {
        for (const auto& c : o.allComponents()) {
            if (dynamic_cast<const UiPointerReceiver*>(c.get())) return true;
            if (auto* t = dynamic_cast<const UiText*>(c.get()); t && !t->text.empty()) return true;
        }
        return false;
    }
    void check(const SceneObject& o, float stripBottom, std::vector<std::string>& under) {
        if (o.component<UiRect>() && matters(o)) {
            const ScreenRect r = screenRectOf(o);
            const bool onScreen = r.max.x > 0 && r.min.x < 1280 && r.max.y > 0 && r.min.y < 720;
            if (onScreen && r.max.y > stripBottom + 0.5f) under.push_back(o.path() + " reaches y " + std::to_string(int(r.max.y)));
        }
        for (const auto& ch : o.children()) check(*ch, stripBottom, under);
    }
};

TEST_P(HudSafeArea, NothingAPlayerReadsOrTouchesLiesUnderTheBanner) {
    AdsService::showBanner(BannerPosition::Top, BannerType::Standard);
    ASSERT_NO_FATAL_FAILURE(loadShippedScene(GetParam()));
    step(3);
    const float stripBottom = 720.0f - float(AdsService::bannerHeight(BannerType::Standard, 720));
    std::vector<std::string> under;
    for (Canvas* c : world->findAll<Canvas>(true))
        if (!c->object().parent() || !c->object().parent()->componentInParent<Canvas>()) check(c->object(), stripBottom, under);
    for (const auto& u : under) ADD_FAILURE() << GetParam() << ": " << u;

    // Moved below the strip, elements anchored to different edges move by different amounts:
    // no two buttons shown together may come to touch (a drag area, a fifth of the screen or
    // more, lies under buttons by design).
    std::vector<SceneObject*> buttons;
    for (UiRect* r : world->findAll<UiRect>()) {
        const SceneObject& o = r->object();
        const ScreenRect s = screenRectOf(o);
        if ((s.max.x - s.min.x) * (s.max.y - s.min.y) >= 1280.0f * 720.0f / 5) continue;
        for (const auto& c : o.allComponents())
            if (dynamic_cast<const UiPointerReceiver*>(c.get()) && c->enabled()) {
                buttons.push_back(&r->object());
                break;
            }
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            if (buttons[i]->isDescendantOf(*buttons[j]) || buttons[j]->isDescendantOf(*buttons[i])) continue;
            const ScreenRect a = screenRectOf(*buttons[i]), b = screenRectOf(*buttons[j]);
            EXPECT_FALSE(a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y)
                << GetParam() << ": " << buttons[i]->path() << " touches " << buttons[j]->path();
        }

    // Without a banner the layout takes the whole screen again.
    AdsService::reset();
    for (Canvas* c : world->findAll<Canvas>(true)) {
        const ScreenRect r = c->contentRect({1280, 720});
        EXPECT_EQ(r.max.y, 720.0f) << c->object().path();
    }
}

// Every scene a player reaches; the look-books are the engine's showcases.
INSTANTIATE_TEST_SUITE_P(ShippedScenes, HudSafeArea,
                         ::testing::Values("consent", "mainmenu", "gameplay", "LifeGame", "axe", "airbattle"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
#endif
