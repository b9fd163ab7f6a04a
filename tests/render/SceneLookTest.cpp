// The scene-wide look of a place: sky, height fog, water, glows and a flash of light reach
// the frame where they should (offscreen, Mesa's software GL), and only there.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/GlowSprite.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/render/WaterSurface.h"
#include "tests/support/OffscreenFixture.h"

namespace {

using namespace engine;

// Draws small worlds into a 160 x 120 offscreen window and checks the pixels read back. A picture
// test builds its objects through the fixture's helpers, calls drawFrame, which runs one frame and
// refills `pixels`, and then samples that picture with at(). Each picture test draws at least two
// frames of the same world with a change in between, so the order of edits and draws matters. The
// two plain tests need no window: they call the sky's and the fog's own arithmetic directly with
// tables of inputs.
constexpr int kW = 160, kH = 120;

struct Rgb {
    int r, g, b;
};

class SceneLook : public testsupport::OffscreenFixture<kW, kH> {
protected:
    // Black clear colour makes an uncovered pixel read as zero in each channel. The 60 degree
    // field of view is vertical, 30 degrees either side of the axis, and the row arithmetic in the
    // height fog test depends on it.
    Camera& camera(Vec3 position, Vec3 euler = Vec3(0)) {
        auto& o = world->createObject("Camera");
        o.setPosition(position);
        o.setEulerAngles(euler);
        auto& c = o.addComponent<Camera>();
        c.clearColor = Color(0, 0, 0, 1);
        c.fieldOfView = 60;
        c.farClip = 500;
        return c;
    }
    // Unlit, so the pixel shows the material's own colour whatever lights the world holds, which
    // lets the tests compare with tolerances of 2 or 3. Each call makes its own material, so one
    // object's colour cannot change another's.
    MeshRenderer& unlitObject(const char* mesh, Vec3 position, Color color, Vec3 scale = Vec3(1)) {
        auto& o = world->createObject(mesh);
        o.setPosition(position);
        o.setLocalScale(scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        auto m = std::make_shared<Material>();
        m->unlit = true;
        m->color = color;
        r.material = m;
        return r;
    }
    // Reads the picture of the latest drawFrame, with row 0 at the top; x must be below kW and y
    // below kH.
    Rgb at(int x, int y) const { return {channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)}; }
};

// Checks the channels separately and without stopping the test, so one wrong colour can report up
// to three failures, each naming the place.
void expectNear(Rgb got, Rgb want, int tolerance, const char* where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

TEST_F(SceneLook, SkyFillsOnlyWhatNothingCoversWithItsGradient) {
    camera({0, 0, 0});
    unlitObject("box", {0, 0, 5}, Color(1, 1, 1, 1));
    ASSERT_TRUE(drawFrame());
    expectNear(at(2, 2), {0, 0, 0}, 1, "no sky: the clear colour");

    // The sky joins a world that has already been drawn without one, so the corner's change from
    // black can come from nothing else. Disc and clouds are off to leave the bare gradient.
    auto& sky = world->createObject("Sky").addComponent<Sky>();
    sky.topColor = Color(1, 0, 0, 1);
    sky.horizonColor = Color(0, 1, 0, 1);
    sky.groundColor = Color(0, 0, 1, 1);
    sky.discSize = 0;
    sky.cloudCover = 0;
    ASSERT_TRUE(drawFrame());
    expectNear(at(kW / 2, kH / 2), {255, 255, 255}, 2, "the box in front of the sky");
    // The top row looks 30 degrees up: sqrt(sin 30) of the way from horizon to top.
    const Rgb top = at(2, 0);
    // Column 2 also looks far to the side, so its ray rises less than the middle one: the sine is
    // about 0.42 and its root about 0.65, giving red near 165 and green near 90. The bounds leave
    // room around those values.
    EXPECT_GT(top.r, 150) << "toward the top colour";
    EXPECT_GT(top.g, 40) << "still some horizon";
    EXPECT_LT(top.b, 10);
    const Rgb bottom = at(2, kH - 1);
    EXPECT_GT(bottom.b, 240) << "below the horizon: the ground colour";
    EXPECT_LT(bottom.r, 10);
    // With 120 rows the horizon falls between rows 59 and 60, so this row looks a fraction of a
    // degree below it; the bound allows for a little of the ground colour.
    const Rgb horizon = at(2, kH / 2);
    EXPECT_GT(horizon.g, 200) << "at the horizon";
}

TEST_F(SceneLook, SunDiscAndCloudsShowWhereTheyShould) {
    camera({0, 0, 0}, {-40, 0, 0}); // looking up, where the clouds are
    auto& sun = world->createObject("Sun");
    // The light points 40 degrees down toward -z, so its opposite is 40 degrees up toward +z,
    // exactly along the camera's axis. Changing either angle alone moves the disc off the centre
    // pixel.
    sun.setEulerAngles({40, 180, 0}); // shining down toward -z: the sun stands up ahead
    sun.addComponent<Light>();
    auto& sky = world->createObject("Sky").addComponent<Sky>();
    sky.topColor = sky.horizonColor = Color(0, 0, 0.5f, 1);
    sky.discColor = Color(1, 1, 0, 1);
    sky.discSize = 12;
    sky.cloudCover = 0;
    ASSERT_TRUE(drawFrame());
    expectNear(at(kW / 2, kH / 2), {255, 255, 0}, 3, "the sun's disc straight ahead");
    const Rgb clear = at(4, 4);
    EXPECT_LT(clear.g, 90) << "off the disc: the sky (and a little halo)";

    // The yellow disc has to go first, because the count below takes strong red as cloud and the
    // sky itself has no red.
    sky.discSize = 0;
    sky.cloudCover = 1;
    sky.cloudColor = Color(1, 1, 1, 1);
    ASSERT_TRUE(drawFrame());
    int cloudy = 0;
    // Samples 20 columns by 8 rows of the upper half, 160 points in all, of which more than 20
    // must be cloud.
    for (int x = 0; x < kW; x += 8)
        for (int y = 0; y < kH / 2; y += 8) cloudy += at(x, y).r > 150;
    EXPECT_GT(cloudy, 20) << "an overcast sky is mostly cloud";
}

TEST(SkyDisc, StandsTowardTheSunAcrossFromItAsAMoonOrWhereItIsTold) {
    struct Case {
        const char* name;
        bool moon;
        // A zero discDirection means none is given, and the direction then comes from the light.
        Vec3 discDirection, lightDir, want;
    };
    // Normalized because the expected directions are built from its components and must be unit
    // vectors: the length before is about 0.99.
    const Vec3 light = glm::normalize(Vec3(0.3f, -0.5f, 0.8f));
    const Case cases[] = {
        {"sun: against the light", false, Vec3(0), light, -light},
        {"moon: across the sky, as high", true, Vec3(0), light, Vec3(light.x, -light.y, light.z)},
        {"moon under a rising light stays above the horizon", true, Vec3(0), Vec3(0, 0.6f, 0.8f), Vec3(0, 0.6f, 0.8f)},
        {"told where", true, Vec3(0, 2, 0), light, Vec3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        Sky sky;
        sky.moon = c.moon;
        sky.discDirection = c.discDirection;
        // The moon keeps the light's x and z and takes an upward y, so a light that already points
        // up is returned unchanged. A given direction wins over the moon flag and comes back at
        // unit length: (0, 2, 0) becomes (0, 1, 0).
        const Vec3 got = sky.discToward(c.lightDir);
        EXPECT_NEAR(glm::distance(got, c.want), 0.0f, 1e-4f) << c.name;
    }
}

TEST(RenderSettingsFog, DistanceAndHeightFogAdd) {
    struct Case {
        const char* name;
        bool fog;
        // `depth` is the distance into the view, `y` the height of the point seen. The
        // distance-only case puts fogHeight at -1e9 with no density, so the height part adds
        // nothing.
        float fogHeight, density, depth, y, want;
    };
    const Case cases[] = {
        {"no fog at all", false, 0, 0, 100, 0, 0},
        {"distance fog half way", true, -1e9f, 0, 55, 0, 0.5f},
        {"height fog deep below its height", false, 10, 0.01f, 50, 0, 0.5f},
        {"height fog above its height: none", false, 10, 0.01f, 50, 12, 0},
        {"half way into the blend", false, 10, 0.01f, 50, 8, 0.25f},
        {"both add, clamped to one", true, 10, 0.01f, 80, 0, 1},
    };
    for (const Case& c : cases) {
        RenderSettings s;
        s.fog = c.fog;
        s.fogStart = 30;
        s.fogEnd = 80;
        s.fogHeight = c.fogHeight;
        s.fogHeightDensity = c.density;
        // Distance fog runs from 30 to 80, so depth 55 gives 25 / 50 = 0.5. Height fog is density
        // times depth, scaled by how far the point lies below fogHeight up to 4 m: at y = 8 that
        // is 0.01 * 50 * 2 / 4 = 0.25. In the last case 1 + 0.8 is clamped to 1.
        EXPECT_NEAR(s.fogAmount(c.depth, c.y), c.want, 1e-4f) << c.name;
    }
}

TEST_F(SceneLook, HeightFogHidesTheLowGroundAndNotTheHigh) {
    camera({0, 0, 0});
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    settings.fogColor = Color(0, 1, 0, 1);
    // Two red boxes at the same depth, one low, one high; no distance fog.
    unlitObject("box", {0, -5, 20}, Color(1, 0, 0, 1), Vec3(3));
    unlitObject("box", {0, 5, 20}, Color(1, 0, 0, 1), Vec3(3));
    // Projects the box centres to rows: 5 / 20 / tan 30 is 0.433 of the half height, 25.98 rows,
    // cut to 25. That gives row 35 for the high box and its mirror, row 85, for the low one.
    const int highRow = kH / 2 - int(5.0f / 20.0f / std::tan(math::radians(30.0f)) * kH / 2);
    const int lowRow = kH - highRow;
    ASSERT_TRUE(drawFrame());
    expectNear(at(kW / 2, highRow), {255, 0, 0}, 3, "high box, no height fog yet");
    expectNear(at(kW / 2, lowRow), {255, 0, 0}, 3, "low box, no height fog yet");

    settings.fogHeight = 0;
    settings.fogHeightDensity = 0.1f; // all of it within 10 m of depth, 4 m below the height
    ASSERT_TRUE(drawFrame());
    expectNear(at(kW / 2, highRow), {255, 0, 0}, 3, "above the fog's height");
    expectNear(at(kW / 2, lowRow), {0, 255, 0}, 3, "in the low fog");
}

TEST_F(SceneLook, WaterReplacesItsPlaneAndMoves) {
    // The centre ray drops 4 m at 30 degrees and meets the ground about 6.9 m ahead, at z = -1.07,
    // so the middle pixel looks at the plane near its centre.
    camera({0, 4, -8}, {30, 0, 0});
    auto& sun = world->createObject("Sun");
    sun.setEulerAngles({50, 30, 0});
    sun.addComponent<Light>();
    auto& plane = unlitObject("plane", {0, 0, 0}, Color(1, 0, 0, 1), Vec3(3, 1, 3));
    ASSERT_TRUE(drawFrame());
    expectNear(at(kW / 2, kH / 2), {255, 0, 0}, 2, "a plain plane");

    auto& water = plane.object().addComponent<WaterSurface>();
    water.shallowColor = Color(0, 0.6f, 0.5f, 1);
    water.deepColor = Color(0, 0.1f, 0.4f, 1);
    water.waveSpeed = 3;
    ASSERT_TRUE(drawFrame());
    // A copy, because the next drawFrame overwrites `pixels`.
    const std::vector<uint8_t> first = pixels;
    const Rgb c = at(kW / 2, kH / 2);
    EXPECT_LT(c.r, 120) << "water, not the red plane";
    EXPECT_GT(c.b + c.g, c.r * 2);
    step(25); // half a second: the ripples drift
    ASSERT_TRUE(drawFrame());
    int changed = 0;
    // Steps four bytes per pixel and compares blue, ignoring differences of up to 2. More than 960
    // of the 19200 pixels must differ.
    for (size_t i = 0; i < pixels.size(); i += 4) changed += std::abs(int(pixels[i + 2]) - int(first[i + 2])) > 2;
    EXPECT_GT(changed, kW * kH / 20) << "the surface moves";

    water.setEnabled(false);
    ASSERT_TRUE(drawFrame());
    expectNear(at(kW / 2, kH / 2), {255, 0, 0}, 2, "a disabled surface leaves the plane as it was");
}

TEST_F(SceneLook, GlowAddsLightAndHidesBehindNearerThings) {
    camera({0, 0, -10});
    auto& lamp = world->createObject("Lamp");
    auto& glow = lamp.addComponent<GlowSprite>();
    glow.color = Color(1, 0.5f, 0.2f, 1);
    glow.size = 2;
    ASSERT_TRUE(drawFrame());
    const Rgb c = at(kW / 2, kH / 2);
    EXPECT_GT(c.r, 180) << "bright at its heart";
    EXPECT_GT(c.r, c.b * 2) << "in its colour";
    expectNear(at(2, 2), {0, 0, 0}, 1, "nothing around it");

    // The wall stands between the camera at z = -10 and the lamp at the origin, so the glow must
    // lose to its depth; any light still added would put red into the pure blue.
    unlitObject("box", {0, 0, -3}, Color(0, 0, 1, 1), Vec3(4));
    ASSERT_TRUE(drawFrame());
    expectNear(at(kW / 2, kH / 2), {0, 0, 255}, 2, "a nearer wall hides the glow");
}

TEST_F(SceneLook, AFlashBrightensTheLitScene) {
    camera({0, 0, -5});
    auto& sun = world->createObject("Sun");
    sun.setEulerAngles({30, 20, 0});
    // Weak sun and low ambient keep the first reading dark, leaving room below 255 for the rise of
    // more than 80 that the flash must bring.
    sun.addComponent<Light>().intensity = 0.3f;
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    settings.ambientColor = Color(0.1f, 0.1f, 0.1f, 1);
    auto& o = world->createObject("box");
    o.addComponent<MeshRenderer>().color = Color(0.5f, 0.5f, 0.5f, 1);
    ASSERT_TRUE(drawFrame());
    const int dark = at(kW / 2, kH / 2).g;
    settings.flash = Color(0.8f, 0.8f, 0.8f, 1);
    ASSERT_TRUE(drawFrame());
    EXPECT_GT(at(kW / 2, kH / 2).g, dark + 80);
}

} // namespace
