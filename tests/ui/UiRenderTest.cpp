// Draws real frames offscreen (SDL's offscreen driver and Mesa's software GL) and reads
// the pixels back. Skipped where no GL context can be had.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/AssetCache.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Register.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "tests/support/GraphicsLibraries.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class GuiLabel : public GameComponent {
public:
    void onImmediateGui() override {
        ImmediateGui::label(Vec2(400, 10), Vec2(200, 60), "FPS 60", 40, Color(1, 1, 1, 1));
    }
};

class UiRender : public ::testing::Test {
protected:
    virtual int screenWidth() const { return 640; }
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        StaticState::resetAll();
        Log::setEcho(false);
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        options.offscreen = true;
        options.width = screenWidth();
        options.height = screenWidth() * 9 / 16;
        std::string error;
        window = Window::open(options, error);
        if (!window) GTEST_SKIP() << "no offscreen GL here: " << error;
        testsupport::keepGraphicsLibrariesLoaded();
        world = std::make_unique<World>();
        registerRenderComponents();
        registerUiComponents();
        installRender(*world, options);
        installUi(*world, options);
        SceneObject& cam = world->createObject("Camera");
        cam.addComponent<Camera>().clearColor = Color(0, 0, 0, 1);
        canvas = &world->createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    void TearDown() override {
        world.reset();
        window.reset();
        Canvas::setScreenSize(Vec2(1280, 720));
        AssetCache::setContentRoot("content");
        Log::setEcho(true);
    }
    SceneObject& panel(SceneObject& parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 size, Color c) {
        SceneObject& o = world->createObject("Panel", &parent);
        auto& r = o.addComponent<UiRect>();
        r.anchorMin = aMin;
        r.anchorMax = aMax;
        r.pivot = pivot;
        r.sizeDelta = size;
        o.addComponent<UiImage>().color = c;
        return o;
    }
    // Pixel at (x, y) from the bottom-left corner.
    Color pixel(int x, int y) {
        const int row = h - 1 - y;
        const uint8_t* p = &rgba[(size_t(row) * size_t(w) + size_t(x)) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1);
    }
    void frame() {
        world->tick(0.02f);
        auto* rs = world->system<RenderSystem>();
        ASSERT_TRUE(rs);
        ASSERT_TRUE(rs->readFrame(rgba, w, h));
    }
    static void expectColor(Color got, Color want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 0.02f) << where;
        EXPECT_NEAR(got.g, want.g, 0.02f) << where;
        EXPECT_NEAR(got.b, want.b, 0.02f) << where;
    }

    EngineOptions options;
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    SceneObject* canvas = nullptr;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};

// Each size opens its own window and GL context: the second must not reuse the first's
// glyph textures.
class UiRenderSizes : public UiRender, public ::testing::WithParamInterface<int> {
protected:
    int screenWidth() const override { return GetParam(); }
};

TEST_P(UiRenderSizes, PanelsTextAndGroupsLandWhereTheLayoutSays) {
    // a green panel in the top-right corner (100 x 50 canvas units = 50 x 25 pixels at half
    // the reference size), a half-transparent white band across the bottom
    panel(*canvas, {1, 1}, {1, 1}, {1, 1}, {100, 50}, Color(0, 1, 0, 1));
    SceneObject& band = panel(*canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, Color(1, 1, 1, 1));
    band.addComponent<CanvasGroup>().alpha = 0.5f;
    SceneObject& label = world->createObject("Label", canvas);
    auto& r = label.addComponent<UiRect>();
    r.anchorMin = Vec2(0, 0.5f);
    r.anchorMax = Vec2(0.5f, 1);
    r.sizeDelta = Vec2(0, 0);
    auto& t = label.addComponent<UiText>();
    t.text = "<color=#FF0000>WWWW</color>";
    t.fontSize = 80;
    t.alignment = "middle-center";
    frame();
    ASSERT_EQ(w, options.width);
    ASSERT_EQ(h, options.height);
    const float k = float(w) / 1280.0f; // pixels per canvas unit
    auto px = [&](float units) { return int(units * k); };

    expectColor(pixel(w - 1, h - 1), Color(0, 1, 0), "panel corner");
    expectColor(pixel(w - px(98), h - px(48)), Color(0, 1, 0), "panel inner corner");
    expectColor(pixel(w - px(104), h - 1), Color(0, 0, 0), "left of the panel");
    expectColor(pixel(w / 2, px(10)), Color(0.5f, 0.5f, 0.5f), "band at half alpha");
    expectColor(pixel(w / 2, px(50)), Color(0, 0, 0), "above the band");

    // the red letters are drawn in the label's rectangle and nowhere else; the tag is not
    int redInside = 0, redOutside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = pixel(x, y);
            if (c.r > 0.8f && c.g < 0.2f && c.b < 0.2f) (x < w / 2 && y >= h / 2 ? redInside : redOutside)++;
        }
    EXPECT_GT(redInside, 500);
    EXPECT_EQ(redOutside, 0);
    EXPECT_GT(world->system<UiSystem>()->drawCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiRenderSizes, ::testing::Values(640, 1280));

TEST_F(UiRender, ImmediateGuiLabelDrawsInItsRectangle) {
    world->createObject("Gui").addComponent<GuiLabel>();
    frame();
    frame();
    // GUI space counts from the top-left: the label covers x 400..600 and rows 10..70 from
    // the top, which is y 290..350 from the bottom
    int lit = 0, litOutside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = pixel(x, y);
            if (c.r + c.g + c.b > 1.5f) (x >= 400 && x < 600 && y >= 290 && y < 350 ? lit : litOutside)++;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litOutside, 0);
}

} // namespace

namespace {

// A damaged game font leaves Dear ImGui its own built-in font: the label is still drawn.
TEST_F(UiRender, ImmediateGuiDrawsWithItsOwnFontWhenTheGameFontIsDamaged) {
    const auto root = std::filesystem::temp_directory_path() / ("formshift-badfont-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "fonts");
    std::ofstream(root / "fonts" / "DejaVuSans.ttf", std::ios::binary) << std::string("\0\1\0\0\0\x20", 6);
    AssetCache::setContentRoot(root);
    world->createObject("Gui").addComponent<GuiLabel>();
    frame();
    frame();
    int lit = 0;
    for (int y = 290; y < 350; ++y)
        for (int x = 400; x < 600; ++x) lit += pixel(x, y).r + pixel(x, y).g + pixel(x, y).b > 1.5f;
    EXPECT_GT(lit, 20);
    EXPECT_TRUE(Log::contains("DejaVuSans.ttf is not a TrueType font"));
    EXPECT_TRUE(Log::contains("the immediate-mode GUI uses its built-in font"));
    std::filesystem::remove_all(root);
}

TEST_F(UiRender, DebugOverlayDrawsOverTheFrameOnlyWhileVisible) {
    world->createObject("Inspected").addComponent<UiImage>();
    frame();
    int litBefore = 0;
    for (int x = 0; x < w; ++x) litBefore += pixel(x, h - 20).r + pixel(x, h - 20).g + pixel(x, h - 20).b > 0.1f;
    DebugOverlay::setVisible(true);
    DebugOverlay::select(world->findPath("/Inspected"));
    frame();
    frame();
    int litAfter = 0;
    for (int x = 0; x < w; ++x) litAfter += pixel(x, h - 20).r + pixel(x, h - 20).g + pixel(x, h - 20).b > 0.1f;
    DebugOverlay::setVisible(false);
    EXPECT_EQ(litBefore, 0);
    EXPECT_GT(litAfter, 100); // the overlay's title bar across the top
}

} // namespace

namespace {

// The 3D view drawn at a lower scale is stretched over the whole frame, and the UI is drawn
// at full size on top: a button is drawn where it takes touches, and the 3D picture keeps
// its place and size.
TEST_F(UiRender, RenderScaleKeepsButtonsWhereTheyTakeTouches) {
    SceneObject& box = world->createObject("Box");
    box.setPosition({0, 0, 6});
    auto& r = box.addComponent<MeshRenderer>();
    auto m = std::make_shared<Material>();
    m->unlit = true;
    m->color = Color(1, 0, 0, 1);
    r.material = m;
    SceneObject& button = panel(*canvas, {1, 0}, {1, 0}, {1, 0}, {200, 100}, Color(0, 1, 0, 1));
    button.setLocalPosition({-40, 30, 0});
    auto* rs = world->system<RenderSystem>();
    struct Seen {
        int redPixels = 0;
        int greenMinX = 1 << 30, greenMaxX = -1, greenMinY = 1 << 30, greenMaxY = -1;
    };
    auto look = [&](float scale) {
        rs->setRenderScale(scale);
        frame();
        Seen s;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color c = pixel(x, y);
                if (c.r > 0.5f && c.g < 0.3f) ++s.redPixels;
                if (c.g > 0.9f && c.r < 0.1f) {
                    s.greenMinX = std::min(s.greenMinX, x), s.greenMaxX = std::max(s.greenMaxX, x);
                    s.greenMinY = std::min(s.greenMinY, y), s.greenMaxY = std::max(s.greenMaxY, y);
                }
            }
        return s;
    };
    const Seen full = look(1.0f);
    const Seen half = look(0.5f);
    EXPECT_EQ(rs->renderScale(), 0.5f);
    ASSERT_GT(full.redPixels, 1000);
    EXPECT_NEAR(half.redPixels, full.redPixels, full.redPixels * 0.05f) << "the 3D view keeps its size";
    EXPECT_EQ(half.greenMinX, full.greenMinX) << "the UI is drawn at full size, to the pixel";
    EXPECT_EQ(half.greenMaxX, full.greenMaxX);
    EXPECT_EQ(half.greenMinY, full.greenMinY);
    EXPECT_EQ(half.greenMaxY, full.greenMaxY);
    ASSERT_GT(half.greenMaxX, half.greenMinX + 20);
    // Touches: inside the drawn button they hit it; just outside they do not.
    const Vec2 inside(float(half.greenMinX + half.greenMaxX) / 2, float(half.greenMinY + half.greenMaxY) / 2);
    auto hit = UiSystem::hitTest(*world, inside);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->graphic->object(), &button);
    for (const Vec2 p : {Vec2(float(half.greenMinX - 2), inside.y), Vec2(inside.x, float(half.greenMaxY + 2))}) {
        auto outside = UiSystem::hitTest(*world, p);
        EXPECT_TRUE(!outside || &outside->graphic->object() != &button) << p.x << ", " << p.y;
    }
}

} // namespace
