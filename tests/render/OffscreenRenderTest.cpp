// Draws small known scenes offscreen (SDL's offscreen driver, EGL, Mesa's software GL) and
// checks the colours of the pixels that matter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stb_image.h>
#include <SDL.h>

#include "engine/core/AssetCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/platform/Window.h"
#include "tests/support/OffscreenFixture.h"

namespace {

using namespace engine;

constexpr int kW = 160, kH = 120;

struct Rgb {
    int r, g, b;
};

class OffscreenRender : public testsupport::OffscreenFixture<kW, kH> {
protected:
    Camera& camera(Vec3 position, Color clear = Color(0, 0, 0, 1)) {
        auto& o = world->createObject("Camera");
        o.setPosition(position);
        auto& c = o.addComponent<Camera>();
        c.clearColor = clear;
        return c;
    }
    MeshRenderer& object(const char* mesh, Vec3 position, Color color, Vec3 scale = Vec3(1)) {
        auto& o = world->createObject(mesh);
        o.setPosition(position);
        o.setLocalScale(scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.color = color;
        return r;
    }
    /// An unlit material, so that a colour comes out exactly as given.
    static std::shared_ptr<Material> unlit(Color c) {
        auto m = std::make_shared<Material>();
        m->unlit = true;
        m->color = c;
        return m;
    }
    void frame() {
        step(1);
        ASSERT_TRUE(render->readFrame(pixels_, width_, height_));
    }
    /// x right, y down from the top-left (image rows).
    Rgb at(int x, int y) const {
        const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb centre() const { return at(width_ / 2, height_ / 2); }
    /// Rows in the centre column whose pixel is mostly red.
    int redRows() const {
        int n = 0;
        for (int y = 0; y < height_; ++y) {
            const Rgb p = at(width_ / 2, y);
            if (p.r > 128 && p.g < 64 && p.b < 64) ++n;
        }
        return n;
    }

    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

void expectNear(Rgb got, Rgb want, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(OffscreenRender, RedBoxAtTheCentreIsRedAndTheCornerIsTheClearColour) {
    camera({0, 0, -5}, Color(0, 0, 1, 1));
    auto& sun = world->createObject("Sun");
    sun.setEulerAngles({30, 20, 0});
    sun.addComponent<Light>();
    object("box", {0, 0, 0}, Color(1, 0, 0, 1));
    frame();
    const Rgb c = centre();
    EXPECT_GT(c.r, 100);
    EXPECT_LT(c.g, 30);
    EXPECT_LT(c.b, 30);
    expectNear(at(0, 0), {0, 0, 255}, 1);
    expectNear(at(width_ - 1, height_ - 1), {0, 0, 255}, 1);
}

TEST_F(OffscreenRender, FarObjectTakesTheFogColourAndNearOneDoesNot) {
    auto& cam = camera({0, 0, 0});
    cam.farClip = 500;
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    settings.fog = true;
    settings.fogColor = Color(0, 1, 0, 1);
    settings.fogStart = 10;
    settings.fogEnd = 60;
    // The same red box, once near and once far beyond the fog's end, each filling the view centre.
    auto& near = object("box", {0, 0, 4}, Color(1, 0, 0, 1));
    near.material = unlit(Color(1, 0, 0, 1));
    frame();
    expectNear(centre(), {255, 0, 0});

    near.object().setPosition({0, 0, 100});
    near.object().setLocalScale(Vec3(20));
    frame();
    expectNear(centre(), {0, 255, 0});

    cam.fog = false; // a view that ignores the haze sees the far box as it is
    frame();
    expectNear(centre(), {255, 0, 0});
}

struct ProjectionCase {
    bool orthographic;
    float distance;     // camera to the box's centre (m)
    float heightShare;  // of the view the 1 m box should cover
};

class ProjectionSize : public OffscreenRender, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(ProjectionSize, BoxCoversTheExpectedShareOfTheView) {
    const auto p = GetParam();
    auto& cam = camera({0, 0, -p.distance});
    cam.orthographic = p.orthographic;
    cam.orthographicSize = 1;  // 2 m of height in view
    cam.fieldOfView = 60;
    object("box", {0, 0, 0}, Color(1, 0, 0, 1)).material = unlit(Color(1, 0, 0, 1));
    frame();
    EXPECT_NEAR(redRows(), p.heightShare * float(height_), 2.0f);
}

// Orthographic: half the view whatever the distance. Perspective: the near face at
// distance - 0.5 spans 1 / (2 (d - 0.5) tan 30 deg) of the view.
INSTANTIATE_TEST_SUITE_P(OrthographicAndPerspective, ProjectionSize,
                         ::testing::Values(ProjectionCase{true, 5, 0.5f}, ProjectionCase{true, 20, 0.5f},
                                           ProjectionCase{false, 2.5f, 0.433f}, ProjectionCase{false, 10.5f, 0.0866f}));

TEST_F(OffscreenRender, CamerasDrawInDepthOrderAndClearOnlyTheirViewport) {
    auto& back = camera({0, 0, -5}, Color(1, 0, 0, 1));
    back.depth = 0;
    auto& front = camera({0, 0, -5}, Color(0, 0, 1, 1));
    front.depth = 1;
    front.viewport = Vec4(0, 0, 0.5f, 1);
    // Added second but drawn first: a lower depth must not paint over the higher one.
    back.depth = 2;
    front.depth = 1;
    frame();
    expectNear(at(width_ / 4, height_ / 2), {255, 0, 0}, 1);
    back.depth = 0;
    frame();
    expectNear(at(width_ / 4, height_ / 2), {0, 0, 255}, 1);
    expectNear(at(width_ * 3 / 4, height_ / 2), {255, 0, 0}, 1);
}

TEST_F(OffscreenRender, DepthOnlyCameraDrawsItsViewOverTheOneBelow) {
    camera({0, 0, -5}, Color(0, 0, 1, 1));
    // A map in the top-right corner: straight down on a red ground, keeping the blue around it.
    auto& map = camera({0, 80, 0});
    map.object().setEulerAngles({90, 0, 0});
    map.orthographic = true;
    map.orthographicSize = 40;
    map.clearFlags = "depth";
    map.depth = 10;
    map.viewport = Vec4(0.5f, 0.5f, 0.5f, 0.5f);
    map.farClip = 300;
    object("plane", {0, -20, 0}, Color(1, 0, 0, 1), Vec3(10, 1, 10)).material = unlit(Color(1, 0, 0, 1));
    frame();
    expectNear(at(width_ * 3 / 4, height_ / 4), {255, 0, 0}, 1);  // inside the map
    expectNear(at(width_ / 4, height_ * 3 / 4), {0, 0, 255}, 1);  // the main view's sky
}

TEST_F(OffscreenRender, TextureOffsetShiftsTheMainTexture) {
    camera({0, 0, -5});
    // Left half black, right half white; seen on an unlit wall filling the view.
    auto tex = std::make_shared<Texture>(2, 1, Color(0, 0, 0, 1));
    tex->setPixel(1, 0, Color(1, 1, 1, 1));
    tex->filter = Texture::Filter::Point;
    auto& wall = object("plane", {0, 0, 0}, Color(1, 1, 1, 1));
    wall.object().setEulerAngles({-90, 0, 0}); // face the camera
    auto& m = wall.materialInstance();
    m.unlit = true;
    m.setTexture("_MainTex", tex);
    frame();
    const Rgb left = at(width_ / 4, height_ / 2), right = at(width_ * 3 / 4, height_ / 2);
    EXPECT_LT(left.r, 10);
    EXPECT_GT(right.r, 245);
    m.setTextureOffset("_MainTex", Vec2(0.5f, 0));
    frame();
    EXPECT_GT(at(width_ / 4, height_ / 2).r, 245);
    EXPECT_LT(at(width_ * 3 / 4, height_ / 2).r, 10);
}

// The lit shader is built per set of maps a material has: each map must land in its own term.
TEST_F(OffscreenRender, EachMapOfAMaterialAddsItsOwnTerm) {
    struct Maps {
        const char* name;
        Color color;
        Color main, detail, emission; ///< alpha 0: no such map
        Color emissionColor;
        Rgb want;
    };
    const Color none(0, 0, 0, 0);
    const Maps cases[] = {
        {"main", Color(1, 1, 1, 1), Color(1, 0.5f, 0, 1), none, none, Color(0, 0, 0, 1), {255, 128, 0}},
        {"detail", Color(1, 1, 1, 1), none, Color(0.25f, 0.5f, 0.5f, 1), none, Color(0, 0, 0, 1), {128, 255, 255}},
        {"emission", Color(0, 0, 0, 1), none, none, Color(1, 1, 1, 1), Color(0, 1, 0, 1), {0, 255, 0}},
        {"emission colour alone", Color(0, 0, 0, 1), none, none, none, Color(0, 0, 1, 1), {0, 0, 255}},
        {"all three", Color(1, 1, 1, 1), Color(1, 0, 0, 1), Color(0.5f, 0.5f, 0.5f, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1), {255, 0, 255}},
    };
    camera({0, 0, -5});
    auto& wall = object("plane", {0, 0, 0}, Color(1, 1, 1, 1));
    wall.object().setEulerAngles({-90, 0, 0}); // face the camera
    for (const Maps& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = unlit(c.color);
        m->emissionColor = c.emissionColor;
        if (c.main.a > 0) m->setTexture("_MainTex", std::make_shared<Texture>(1, 1, c.main));
        if (c.detail.a > 0) m->setTexture("_DetailAlbedoMap", std::make_shared<Texture>(1, 1, c.detail));
        if (c.emission.a > 0) m->setTexture("_EmissionMap", std::make_shared<Texture>(1, 1, c.emission));
        wall.material = m;
        frame();
        expectNear(centre(), c.want);
    }
}

TEST_F(OffscreenRender, CameraDrawsIntoItsTargetTexture) {
    // The map camera sees a red box on black; the screen camera looks at a wall showing
    // the map's texture.
    auto map = Texture::renderTarget(32, 32);
    auto& mapCam = camera({100, 0, -5}, Color(0, 0, 0, 1));
    mapCam.targetTexture = map;
    mapCam.cullingMask = 1 << 5;
    auto& box = object("box", {100, 0, 0}, Color(1, 0, 0, 1), Vec3(3));
    box.material = unlit(Color(1, 0, 0, 1));
    box.object().setLayer(5);

    auto& screen = camera({0, 0, -5}, Color(0, 0, 1, 1));
    screen.cullingMask = 1;
    auto& wall = object("plane", {0, 0, 0}, Color(1, 1, 1, 1));
    wall.object().setEulerAngles({-90, 0, 0});
    auto m = unlit(Color(1, 1, 1, 1));
    m->setTexture("_MainTex", map);
    wall.material = m;
    frame();
    expectNear(centre(), {255, 0, 0}, 2);
}

// The shadow pass draws each shape from its own index list: welded for the small ones,
// simplified for the dense ones (more than a few dozen triangles); both still shade the
// ground right below them.
class ShapeShadow : public OffscreenRender, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShapeShadow, TheShapeCastsItsShadowOnTheGroundBelowIt) {
    auto& cam = camera({0, 6, -6});
    cam.object().lookAt(Vec3(0, 0, 0));
    auto& sun = world->createObject("Sun");
    sun.setEulerAngles({90, 0, 0}); // straight down
    sun.addComponent<Light>().shadowStrength = 1;
    // Ground far larger than the shadowed square: its corners lie outside it, and what is
    // inside must still take the shadow.
    object("plane", {0, 0, 0}, Color(1, 1, 1, 1), Vec3(20, 1, 20));
    object(GetParam(), {0, 2, 0}, Color(1, 1, 1, 1));
    frame();
    // The ground straight below the shape (seen past it from above and behind) against
    // ground well to the side.
    const Vec3 shadowed = cam.worldToScreenPoint({0, 0, -0.3f});
    const Vec3 open = cam.worldToScreenPoint({3, 0, -0.3f});
    const Rgb dark = at(int(shadowed.x), height_ - 1 - int(shadowed.y));
    const Rgb lit = at(int(open.x), height_ - 1 - int(open.y));
    EXPECT_LT(dark.r + 40, lit.r);
}

// A box of 12 triangles; a sphere and a capsule with more than enough to be simplified.
INSTANTIATE_TEST_SUITE_P(WeldedAndSimplified, ShapeShadow, ::testing::Values("box", "sphere", "capsule"));

// A crowd of one dense mesh has more triangles than the software rasteriser is handed at a
// time, so it goes in several draws, each from its own part of the instance list: every copy
// is still drawn, at its own place, and nothing between them.
TEST_F(OffscreenRender, ACrowdTooBigForOneHandOverIsDrawnWholeEachCopyAtItsPlace) {
    auto ball = std::make_shared<Mesh>(Mesh::sphere(32, 20)); // 1,216 triangles
    ball->name = "test.glb#Ball";
    AssetCache::put<Mesh>(ball->name, ball);
    auto& cam = camera({0, 0, -10});
    auto red = unlit(Color(1, 0, 0, 1));
    const int copies = 12;
    std::vector<float> places;
    for (int i = 0; i < copies; ++i) {
        places.push_back(-5.5f + float(i));
        object("test.glb#Ball", {places.back(), 0, 0}, Color(1, 1, 1, 1), Vec3(0.6f)).material = red;
    }
    frame();
    EXPECT_EQ(render->stats().objectsDrawn, copies);
    EXPECT_GE(render->stats().triangles, copies * int(ball->triangleCount()));
    auto pixel = [&](float x) {
        const Vec3 p = cam.worldToScreenPoint({x, 0, 0});
        return at(int(p.x), height_ - 1 - int(p.y));
    };
    for (int i = 0; i < copies; ++i) {
        expectNear(pixel(places[size_t(i)]), {255, 0, 0});
        if (i > 0) expectNear(pixel(places[size_t(i)] - 0.5f), {0, 0, 0}); // the gap before it
    }
}

TEST_F(OffscreenRender, SameMaterialIsOneDrawAndCulledObjectsAreNotDrawn) {
    camera({0, 0, -20});
    auto shared = unlit(Color(1, 1, 1, 1));
    for (int i = 0; i < 30; ++i) object("sphere", {float(i % 6) - 3, float(i / 6) - 2, 0}, Color(1, 1, 1, 1)).material = shared;
    object("box", {0, 0, -40}, Color(1, 1, 1, 1)).material = shared; // behind the camera
    frame();
    EXPECT_EQ(render->stats().drawCalls, 1);
    EXPECT_EQ(render->stats().objectsDrawn, 30);
    EXPECT_EQ(render->stats().objectsCulled, 1);

    object("sphere", {0, 0, 0}, Color(1, 1, 1, 1)).material = unlit(Color(0, 1, 0, 1));
    frame();
    EXPECT_EQ(render->stats().drawCalls, 2);
}

TEST_F(OffscreenRender, ParticlesShowTheirColour) {
    camera({0, 0, -5});
    auto& ps = world->createObject("Sparks").addComponent<ParticleSystem>();
    ps.startSpeed = 0;
    ps.startSize = 3;
    ps.endSize = 3;
    ps.startColor = ps.endColor = Color(0, 1, 0, 1);
    ps.emissionRate = 0;
    ps.burstCount = 1;
    ps.play();
    frame();
    const Rgb c = centre();
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.r, 20);
}

TEST_F(OffscreenRender, ScreenshotWritesTheLastFrameAsPng) {
    camera({0, 0, -5}, Color(1, 1, 0, 1));
    frame();
    const auto file = std::filesystem::temp_directory_path() / ("formshift_shot_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(render->screenshot(file.string(), error)) << error;
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, width_);
    EXPECT_EQ(h, height_);
    EXPECT_EQ(data[0], 255);
    EXPECT_EQ(data[1], 255);
    EXPECT_EQ(data[2], 0);
    stbi_image_free(data);
    std::filesystem::remove(file);

    EXPECT_FALSE(render->screenshot("/nonexistent-dir/shot.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(OffscreenRender, FrameFollowsTheDrawableWhenTheWindowIsResized) {
    camera({0, 0, -5}, Color(0, 1, 0, 1));
    window_->setSize(200, 100, false);
    frame();
    EXPECT_EQ(width_, window_->drawableWidth());
    EXPECT_EQ(height_, window_->drawableHeight());
    EXPECT_EQ(width_, 200);
    expectNear(at(width_ - 1, height_ - 1), {0, 255, 0}, 1);
    EXPECT_EQ(Camera::screenSize(), Vec2(200, 100));
    window_->setSize(kW, kH, false);
    frame();
    EXPECT_EQ(width_, kW);
}

TEST_F(OffscreenRender, EveryEventReachesTheListenersAndQuitFocusAndResizeAreReported) {
    std::vector<Uint32> heard;
    const int id = window_->addEventListener([&](const SDL_Event& e) { heard.push_back(e.type); });
    auto push = [](Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    };
    window_->pollEvents(); // whatever the driver queued on its own
    heard.clear();

    push(SDL_KEYDOWN);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    auto seen = window_->pollEvents();
    EXPECT_TRUE(seen.lostFocus);
    EXPECT_FALSE(seen.quit);
    EXPECT_EQ(heard, (std::vector<Uint32>{SDL_KEYDOWN, SDL_WINDOWEVENT}));

    push(SDL_APP_DIDENTERFOREGROUND);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED);
    seen = window_->pollEvents();
    EXPECT_TRUE(seen.gainedFocus);
    EXPECT_TRUE(seen.resized);

    push(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_TRUE(window_->pollEvents().lostFocus);
    push(SDL_QUIT);
    EXPECT_TRUE(window_->waitEvents(10).quit);

    window_->removeEventListener(id);
    heard.clear();
    push(SDL_KEYUP);
    window_->pollEvents();
    EXPECT_TRUE(heard.empty());
}

} // namespace
