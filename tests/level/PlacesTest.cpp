// The four places of the seasons as shipped: each loads in both variants with everything it
// names, and a walking form and a car put down anywhere on it stand on solid ground.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/kits/effects/LightningFlash.h"
#include "engine/kits/effects/WeatherEmitter.h"
#include "level/DeepWater.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

const char* const kPlaces[] = {"downtown", "harbour", "skyline", "wildlands"};

class Places : public testsupport::ShippedSceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    SceneObject& load(const std::string& variant) {
        const std::string path = std::string("templates/places/") + GetParam() + "_" + variant + ".json";
        std::string error;
        auto tmpl = AssetCache::load<TemplateAsset>(path, error);
        EXPECT_TRUE(tmpl) << error;
        if (!tmpl) throw std::runtime_error(error);
        return world->instantiate(*tmpl, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
    }
    /// The place's description table, as levels read it.
    static std::vector<float> bounds(const std::string& place) {
        std::ifstream in(std::string(FORMSHIFT_CONTENT_DIR) + "/tables/places/" + place + ".json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> out;
        const auto at = text.find("\"bounds\"");
        if (at == std::string::npos) return out;
        std::string list = text.substr(text.find('[', at) + 1);
        list = list.substr(0, list.find(']'));
        size_t pos = 0;
        while (pos < list.size()) {
            size_t used = 0;
            out.push_back(std::stof(list.substr(pos), &used));
            pos += used;
            while (pos < list.size() && (list[pos] == ',' || list[pos] == ' ' || list[pos] == '\n')) ++pos;
        }
        return out;
    }
};

} // namespace

// Every model, mesh, material and sound the place names is there: loading and making a copy
// of either variant writes no line to the log (a missing part or file does, and keeps the
// default). The copy has its sun, its scene look and its ambience on the ambience bus.
TEST_P(Places, BothVariantsLoadWithEverythingTheyName) {
    for (const char* variant : {"full", "light"}) {
        Log::clear();
        SceneObject& place = load(variant);
        step(1);
        for (const auto& line : Log::lines()) ADD_FAILURE() << variant << ": " << line;
        EXPECT_TRUE(place.component<RenderSettings>()) << variant;
        ASSERT_TRUE(place.find("Sun")) << variant;
        EXPECT_TRUE(place.find("Sun")->component<Light>()) << variant;
        ASSERT_TRUE(place.find("Ambience")) << variant;
        auto* ambience = place.find("Ambience")->component<AudioPlayer>();
        ASSERT_TRUE(ambience) << variant;
        EXPECT_TRUE(ambience->clip) << variant;
        EXPECT_TRUE(ambience->loop) << variant;
        EXPECT_EQ(ambience->mixBus(), AudioBus::Ambience) << variant;
        ASSERT_TRUE(place.find("Sky")) << variant;
        EXPECT_TRUE(place.find("Sky")->component<Sky>()) << variant;
        // The storm of the wild lands: rain and lightning, its thunder heard.
        if (std::string(GetParam()) == "wildlands") {
            SceneObject* weather = place.find("Weather");
            ASSERT_TRUE(weather) << variant;
            EXPECT_TRUE(weather->component<WeatherEmitter>()) << variant;
            ASSERT_TRUE(weather->component<LightningFlash>()) << variant;
            EXPECT_TRUE(weather->component<LightningFlash>()->thunderClip) << variant;
        }
        world->destroyNow(place);
        step(1);
    }
}

// A grid of points over the whole place, 40 m apart: straight down from the sky each meets a
// collider (nothing falls out of the world), the space a form stands in above it is free (no
// form starts inside a collider), and a walking form and a car put down there still stand
// on it after two seconds of falling onto it (nothing sinks through a thin deck, a ramp or
// the terrain).
TEST_P(Places, WalkersAndCarsStandEverywhereOnTheGround) {
    load("full");
    step(1);
    const std::vector<float> b = bounds(GetParam());
    ASSERT_EQ(b.size(), 4u);
    struct Drop {
        SceneObject* body;
        Vec3 ground;
    };
    std::vector<Drop> drops;
    int n = 0;
    for (float x = b[0] + 12; x < b[2] - 10; x += 40) {
        for (float z = b[1] + 12; z < b[3] - 10; z += 40) {
            for (int car = 0; car < 2; ++car) {
                // The car stands 3 m to the side of the walker.
                // Dropped from the sky, a form comes to rest on the highest thing under its
                // footprint: the walker's 0.8 m, the car's 1.8 x 4 m.
                const Vec3 top(x + 3.0f * float(car), 150.0f, z);
                const Vec3 half = car ? Vec3(0.8f, 0, 1.8f) : Vec3(0.35f, 0, 0.35f); // just inside it
                Vec3 ground(top.x, -1e9f, top.z);
                for (const Vec3& corner : {Vec3(0, 0, 0), Vec3(half.x, 0, half.z), Vec3(-half.x, 0, half.z),
                                           Vec3(half.x, 0, -half.z), Vec3(-half.x, 0, -half.z)}) {
                    RaycastHit hit;
                    ASSERT_TRUE(Physics::rayCast(top + corner, Vec3(0, -1, 0), 200, LayerMask::defaultCast(), hit))
                        << GetParam() << ": nothing under " << top.x + corner.x << ", " << top.z + corner.z;
                    ground.y = std::max(ground.y, hit.point.y);
                }
                EXPECT_GT(ground.y, -8.0f) << GetParam() << " at " << top.x << ", " << top.z;
                const float tall = car ? 1.6f : 1.9f;
                RaycastHit above;
                EXPECT_FALSE(Physics::rayCast(ground + Vec3(0, 0.05f, 0), Vec3(0, 1, 0), tall,
                                              LayerMask::defaultCast(), above))
                    << GetParam() << ": no room to stand at " << top.x << ", " << ground.y << ", " << top.z;
                SceneObject& body = world->createObject(car ? "Car" : "Walker");
                body.setPosition(ground + Vec3(0, car ? 0.6f : 1.35f, 0));
                if (car) {
                    body.addComponent<BoxCollider>().size = Vec3(1.8f, 1.1f, 4.0f);
                } else {
                    auto& capsule = body.addComponent<CapsuleCollider>();
                    capsule.radius = 0.4f;
                    capsule.height = 1.8f;
                }
                // It only falls: a form that slid off a roof's edge would hide a deck it
                // sank through.
                auto& rb = body.addComponent<RigidBody>();
                rb.mass = car ? 1200.0f : 80.0f;
                rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
                rb.freezePositionX = rb.freezePositionZ = true;
                drops.push_back({&body, ground});
                ++n;
            }
        }
    }
    EXPECT_GE(n, 100);
    simulate(2);
    for (const Drop& d : drops)
        // Resting, its centre is at least half its height above the ground under it (less on
        // a steep slope or where a corner bites into a ramp); sunk through, it is a storey lower.
        EXPECT_GT(d.body->position().y, d.ground.y - 0.25f)
            << GetParam() << ": a " << d.body->name() << " sank to " << d.body->position().y << " through at " << d.ground.x << ", " << d.ground.y << ", "
            << d.ground.z;
}

// A form lifted out of deep water comes back on dry ground: under each shore point (never
// above it: the form is put down 1 m over the point; a steep slope may fall away under it),
// a collider that is not
// under the water, with room to stand.
TEST_P(Places, EveryShorePointOfTheDeepWaterIsDryGround) {
    SceneObject& place = load("full");
    step(1);
    SceneObject* water = place.find("Water");
    DeepWater* deep = water ? water->component<DeepWater>() : nullptr;
    if (!deep) GTEST_SKIP() << GetParam() << " has no deep water";
    ASSERT_GE(deep->shore.size(), 3);
    for (int i = 0; i + 2 < deep->shore.size(); i += 3) {
        const Vec3 s(deep->shore[i], deep->shore[i + 1], deep->shore[i + 2]);
        RaycastHit hit;
        ASSERT_TRUE(Physics::rayCast(s + Vec3(0, 1.0f, 0), Vec3(0, -1, 0), 12.0f, LayerMask::defaultCast(), hit) &&
                    hit.point.y <= s.y + 0.05f)
            << GetParam() << ": no ground under the shore point " << s.x << ", " << s.y << ", " << s.z;
        EXPECT_FALSE(deep->under(hit.point + Vec3(0, 0.1f, 0))) << GetParam() << ": shore point in the water at " << s.x
                                                                << ", " << s.z;
        RaycastHit above;
        EXPECT_FALSE(Physics::rayCast(hit.point + Vec3(0, 0.05f, 0), Vec3(0, 1, 0), 1.9f, LayerMask::defaultCast(), above))
            << GetParam() << ": no room at the shore point " << s.x << ", " << s.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Seasons, Places, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

#endif
