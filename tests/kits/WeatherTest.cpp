// Weather around the camera and lightning over a stormy place.
#include <gtest/gtest.h>

#include "tests/support/EnumByName.h"
#include "engine/core/Random.h"
#include "engine/kits/effects/LightningFlash.h"
#include "engine/kits/effects/WeatherEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/OffscreenFixture.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine;

// Measures in plan only, so a drop's height above or below the centre does not count. It returns 0
// when there are no drops, so a bound on it proves something only beside a check that drops exist.
float farthestFrom(const WeatherEmitter& w, Vec3 centre) {
    float most = 0;
    for (const auto& d : w.drops()) most = std::max(most, glm::length(Vec2(d.position.x - centre.x, d.position.z - centre.z)));
    return most;
}

class Weather : public testsupport::WorldFixture {};

TEST_F(Weather, RainFollowsTheCameraAndSplashesOnTheGround) {
    auto& cam = world->createObject("Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 2, 0});
    cam.addComponent<Camera>();
    // Another camera, untagged and created first elsewhere, is not the one followed.
    auto& rain = world->createObject("Rain").addComponent<WeatherEmitter>();
    rain.radius = 20;
    rain.wind = Vec3(3, 0, 0);
    step(60); // 1.2 s
    ASSERT_GT(rain.drops().size(), 500u);
    // The limit is 24, the radius of 20 and a fifth more, as the wind carries drops sideways while
    // they fall.
    EXPECT_LE(farthestFrom(rain, {0, 0, 0}), 20 * 1.2f);
    EXPECT_FALSE(rain.splashList().empty()) << "drops reaching the ground splash";
    for (const auto& s : rain.splashList()) EXPECT_NEAR(s.position.y, 0.02f, 1e-3f);

    cam.setPosition({500, 40, -300}); // the flying car, far off and up high
    step(1);
    // One step after a jump of more than 500 units the old drops must already be gone or moved. An
    // empty list would pass here too, hence the count taken 60 steps later.
    EXPECT_LE(farthestFrom(rain, {500, 0, -300}), 20 * 1.2f) << "no drop is left behind";
    step(60);
    EXPECT_GT(rain.drops().size(), 500u) << "still raining around the camera";
    for (const auto& d : rain.drops()) {
        // With the camera at 40 the drops must keep to a band of one `height` above and below it,
        // with a small margin for the last step of the fall.
        EXPECT_LE(d.position.y, 40 + rain.height + 0.01f);
        EXPECT_GE(d.position.y, 40 - rain.height - 0.5f);
    }
}

TEST_F(Weather, KindsFallAtTheirOwnPaceAndOnlyRainSplashes) {
    struct Case {
        const char* kind;
        float minFall, maxFall; // m/s straight down
        bool splashes;
    };
    for (const Case c : {Case{"rain", 11, 19, true}, Case{"snow", 0.9f, 1.8f, false}, Case{"leaves", 1.5f, 3.0f, false}}) {
        // A new world for each kind keeps the last kind's drops, splashes and camera out of the
        // counts.
        world = std::make_unique<World>();
        world->createObject("Camera").addComponent<Camera>().object().setPosition({0, 1, 0});
        auto& w = world->createObject("Weather").addComponent<WeatherEmitter>();
        w.kind = enumByName<WeatherKind>(c.kind);
        w.wind = Vec3(0);
        step(50);
        ASSERT_FALSE(w.drops().empty()) << c.kind;
        for (const auto& d : w.drops()) {
            // Falling is a negative y velocity, so it is negated to compare with the positive
            // ranges of the table.
            EXPECT_GE(-d.velocity.y, c.minFall) << c.kind;
            EXPECT_LE(-d.velocity.y, c.maxFall) << c.kind;
        }
        if (!c.splashes) {
            EXPECT_TRUE(w.splashList().empty()) << c.kind;
        }
        EXPECT_LE(w.drops().size(), size_t(WeatherEmitter::kMaxDrops));
    }
}

TEST_F(Weather, LightningStrikesFromTheSeededRandomAndFades) {
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    auto& storm = world->createObject("Storm").addComponent<LightningFlash>();
    storm.minInterval = 2;
    storm.maxInterval = 4;
    storm.duration = 0.4f;
    // Seeds first and only then switches the storm off and on, so that the restarted storm draws
    // from the new seed. The result holds the frames at which the light goes from dark to lit; a
    // flash lasting many frames counts once.
    auto strikes = [&](uint64_t seed) {
        Random::seed(seed);
        storm.setEnabled(false);
        storm.setEnabled(true);
        std::vector<int> starts;
        bool was = false;
        for (int f = 0; f < 1500; ++f) { // 30 s
            step(1);
            const bool lit = settings.flash.r > 0;
            if (lit && !was) starts.push_back(f);
            was = lit;
        }
        return starts;
    };
    const std::vector<int> first = strikes(7);
    // In 30 s, gaps of at most 4.4 s (the longest wait and the flash) leave room for at least 6
    // strikes, and gaps of at least 2 s for at most 15.
    ASSERT_GE(first.size(), 6u);
    ASSERT_LE(first.size(), 15u);
    for (size_t i = 1; i < first.size(); ++i) {
        const float gap = float(first[i] - first[i - 1]) * 0.02f;
        EXPECT_GE(gap, 2.0f - 0.05f);
        // The wait may start once the flash has faded, so its 0.4 s is added to the longest
        // interval; 0.05 s covers the rounding to whole steps.
        EXPECT_LE(gap, 4.0f + 0.4f + 0.05f);
    }
    EXPECT_EQ(strikes(7), first) << "the same seed strikes at the same moments";
    storm.setEnabled(false);
    EXPECT_EQ(settings.flash.r, 0.0f) << "a stopped storm leaves no light behind";
}

class WeatherDrawn : public testsupport::OffscreenFixture<160, 120> {};

TEST_F(WeatherDrawn, RainShowsInTheFrame) {
    auto& cam = world->createObject("Camera");
    cam.setPosition({0, 2, 0});
    auto& c = cam.addComponent<Camera>();
    c.clearColor = Color(0, 0, 0, 1);
    ASSERT_TRUE(drawFrame());
    // A copy, because the next drawFrame fills `pixels` again.
    const std::vector<uint8_t> dry = pixels;
    world->createObject("Rain").addComponent<WeatherEmitter>().rate = 3000;
    step(20);
    ASSERT_TRUE(drawFrame());
    int wet = 0;
    // Four bytes a pixel: the third one of each is compared, and a rise of 10 or less is not
    // counted as rain.
    for (size_t i = 0; i < pixels.size(); i += 4) wet += pixels[i + 2] > dry[i + 2] + 10;
    // One pixel in a hundred: 19200 / 100 = 192.
    EXPECT_GT(wet, 160 * 120 / 100) << "streaks over the black";
}

} // namespace
