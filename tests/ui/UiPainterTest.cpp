// What the painter hands the batcher, checked without a GL context.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiText.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class UiPainterTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerUiComponents();
        canvas = &world->createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    SceneObject& element(const char* name, Vec2 pos, Vec2 size) {
        SceneObject& o = world->createObject(name, canvas);
        auto& r = o.addComponent<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0, 0);
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }
    void paint() {
        batcher.begin(1280, 720);
        painter.paint(UiSystem::drawList(*world), batcher, false);
    }
    SceneObject* canvas = nullptr;
    UiPainter painter{Font::placeholder()};
    UiBatcher batcher;
};

TEST_F(UiPainterTest, ImagesCarryFillTintAndGroupAlpha) {
    SceneObject& bar = element("Bar", {100, 100}, {200, 20});
    auto& img = bar.addComponent<UiImage>();
    img.color = Color(1, 0.5f, 0, 1);
    img.fillAmount = 0.25f;
    SceneObject& b = element("Button", {100, 200}, {100, 50});
    b.addComponent<UiImage>().color = Color(1, 1, 1, 1);
    auto& button = b.addComponent<UiButton>();
    button.interactable = false;
    b.addComponent<CanvasGroup>().alpha = 0.5f;
    step(); // the button's tint follows its state at the end of the frame

    paint();
    ASSERT_EQ(batcher.quadCount(), 2u);
    const auto fill = batcher.quadAt(0);
    EXPECT_EQ(fill.min, Vec2(100, 100));
    EXPECT_EQ(fill.max, Vec2(150, 120)); // a quarter of 200 wide
    EXPECT_NEAR(fill.color.g, 0.5f, 0.01f);
    const auto disabled = batcher.quadAt(1);
    EXPECT_NEAR(disabled.color.r, button.disabledColor.r, 0.01f);
    EXPECT_NEAR(disabled.color.a, button.disabledColor.a * 0.5f, 0.01f);
    EXPECT_EQ(img.color, Color(1, 0.5f, 0, 1)); // tints never write the graphic's own colour

    img.fillAmount = 0;
    b.component<CanvasGroup>()->alpha = 0;
    paint();
    EXPECT_EQ(batcher.quadCount(), 0u); // nothing to see, nothing queued
}

TEST_F(UiPainterTest, TextGlyphsFollowTagsAndFade) {
    SceneObject& t = element("Label", {0, 600}, {600, 100});
    auto& text = t.addComponent<UiText>();
    text.text = "ab<color=#00FF00>c</color> d";
    text.color = Color(1, 0, 0, 1);
    text.fontSize = 20;
    paint();
    ASSERT_EQ(batcher.quadCount(), 4u); // a, b, c, d: no quads for the space or the tags
    EXPECT_EQ(batcher.quadAt(0).color, Color(1, 0, 0, 1));
    EXPECT_EQ(batcher.quadAt(2).color, Color(0, 1, 0, 1));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(batcher.quadAt(i).min.x, 0.0f);
        EXPECT_LE(batcher.quadAt(i).max.y, 700.0f); // inside the label's rectangle
        EXPECT_GE(batcher.quadAt(i).min.y, 600.0f);
    }
    text.fadeTo(0.5f, 0);
    paint();
    EXPECT_NEAR(batcher.quadAt(2).color.a, 0.5f, 0.01f); // tagged colours fade with the text
}

} // namespace
