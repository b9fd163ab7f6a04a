// The clip events a model file names (the robot's Footstep and Hit) reach the components of
// the animated object once per pass at their times, and AnimationEventEffects answers them
// with dust at the foot and sparks at the fist.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/Register.h"
#include "engine/kits/effects/AnimationEventEffects.h"
#include "engine/model/GltfModel.h"
#include "engine/render/ParticleSystem.h"
#include "tests/model/ModelFixture.h"

using namespace engine;

namespace {

/// Writes down each event it is called with and the game time of the call.
class EventLog : public GameComponent {
public:
    struct Call {
        std::string what;
        double time;
    };
    std::vector<Call> calls;
    void Footstep(std::string side) { calls.push_back({"Footstep:" + side, GameTime::time()}); }
    void Hit(std::string side) { calls.push_back({"Hit:" + side, GameTime::time()}); }
    static void describe(ClassBuilder<EventLog>& c) { c.op("Footstep", &EventLog::Footstep).op("Hit", &EventLog::Hit); }
};

class ModelEvents : public modeltest::ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        registerKitsComponents();
        registerComponent<EventLog>("EventLog");
    }
    SceneObject& robot() {
        std::string error;
        auto tmpl = AssetCache::load<TemplateAsset>("models/robot.glb", error);
        EXPECT_TRUE(tmpl) << error;
        return world->instantiate(*tmpl);
    }
    const AnimationClip& clip(const std::string& name) {
        std::string error;
        auto c = AssetCache::load<AnimationClip>("models/robot.glb#" + name, error);
        EXPECT_TRUE(c) << error;
        held_.push_back(c);
        return *c;
    }
    ParticleSystem& burstOnly(SceneObject& parent, const char* name) {
        auto& ps = world->createObject(name, &parent).addComponent<ParticleSystem>();
        ps.playOnEnable = false;
        ps.looping = false;
        ps.emissionRate = 0;
        ps.startLifetime = 0.5f;
        ps.startSpeed = 0; // the particles stay where they were emitted
        return ps;
    }

private:
    std::vector<std::shared_ptr<const AnimationClip>> held_;
};

} // namespace

// Frame lengths that divide the run's pass, that do not, and a slow frame that spans half a
// pass: each event comes once per pass, in the frame that reaches its time.
class ModelEventTiming : public ModelEvents, public ::testing::WithParamInterface<float> {};

TEST_P(ModelEventTiming, RunCallsEachFootstepOncePerPassInTheFrameThatReachesIt) {
    const float dt = GetParam();
    const AnimationClip& run = clip("run");
    ASSERT_EQ(run.events.size(), 2u);
    ASSERT_GT(run.length, 0.3f);
    SceneObject& r = robot();
    auto& log = r.addComponent<EventLog>();
    auto* anim = r.component<AnimationController>();
    ASSERT_TRUE(anim);
    step(1, dt);
    log.calls.clear();
    const double start = GameTime::time();
    anim->play("run");
    const double seconds = 3 * run.length + 0.05;
    int frames = 0;
    while (GameTime::time() - start < seconds && frames < 10000) {
        step(1, dt);
        ++frames;
    }
    const double elapsed = GameTime::time() - start;
    // Every pass k of the clip: its events at k * length + event time, up to the time played.
    std::vector<std::pair<std::string, double>> expected;
    for (int k = 0; k < 10; ++k)
        for (const auto& e : run.events) {
            const double at = k * double(run.length) + double(e.time);
            if (at <= elapsed - dt) expected.emplace_back(e.operation + ":" + e.argument, at);
        }
    ASSERT_GE(log.calls.size(), expected.size());
    ASSERT_LE(log.calls.size(), expected.size() + 1) << "at most one more: the one due in the last frame";
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log.calls[i].what, expected[i].first) << "call " << i;
        const double late = log.calls[i].time - start - expected[i].second;
        EXPECT_GE(late, -dt - 1e-4) << "call " << i << " is not a frame early";
        EXPECT_LE(late, dt + 1e-4) << "call " << i << " is not a frame late";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, ModelEventTiming, ::testing::Values(1.0f / 60, 0.07f, 0.3f));

TEST_F(ModelEvents, EffectsPuffDustAtTheLandingFootAndSparksAtTheFist) {
    SceneObject& r = robot();
    r.setPosition(Vec3(3, 0, 2));
    auto& fx = r.addComponent<AnimationEventEffects>();
    ParticleSystem& dust = burstOnly(r, "Dust");
    ParticleSystem& sparks = burstOnly(r, "Sparks");
    fx.footstepDust = Ref<ParticleSystem>(&dust);
    fx.hitSpark = Ref<ParticleSystem>(&sparks);
    fx.dustCount = 5;
    fx.sparkCount = 12;
    fx.leftPart = "Armature/Hips/Thigh.L/Shin.L";
    fx.rightPart = "Armature/Hips/Spine/UpperArm.R/LowerArm.R";
    fx.footOffset = Vec3(0, 0.46f, 0); // the shin bone runs 0.5 m down from the knee to the ankle
    fx.hitOffset = Vec3(0, 0.29f, 0);  // the fist, along the forearm
    auto* anim = r.component<AnimationController>();
    ASSERT_TRUE(anim);

    anim->play("run"); // the left foot lands as the run begins
    step(2, 1.0f / 60);
    ASSERT_EQ(dust.particles().size(), 5u);
    EXPECT_TRUE(sparks.particles().empty());
    const Vec3 puff = dust.worldPosition(dust.particles()[0]);
    const Vec3 shin = r.find(fx.leftPart)->position(); // the knee
    EXPECT_LT(puff.y, 0.3f) << "at the foot, near the ground";
    EXPECT_LT(puff.y, shin.y - 0.25f) << "well below the knee";
    EXPECT_NEAR(puff.x, shin.x, 0.25f);
    EXPECT_NEAR(puff.z, shin.z, 0.3f);

    dust.clear();
    const float hitAt = clip("attack").events.at(0).time;
    anim->play("attack");
    step(int(std::floor(hitAt * 60)) - 2, 1.0f / 60);
    EXPECT_TRUE(sparks.particles().empty()) << "no sparks before the blow lands";
    step(4, 1.0f / 60);
    ASSERT_EQ(sparks.particles().size(), 12u);
    const Vec3 spark = sparks.worldPosition(sparks.particles()[0]);
    const Vec3 elbow = r.find(fx.rightPart)->position();
    EXPECT_GT(glm::distance(spark, elbow), 0.2f) << "past the elbow, at the fist";
    EXPECT_LT(glm::distance(spark, elbow), 0.4f);
    EXPECT_GT(spark.y, 0.5f) << "the arm is raised";
}

TEST_F(ModelEvents, EffectsWithoutPartsOrSystemsStillAnswer) {
    SceneObject& r = robot();
    r.setPosition(Vec3(-2, 0, 1));
    auto& fx = r.addComponent<AnimationEventEffects>();
    ParticleSystem& dust = burstOnly(r, "Dust");
    fx.footstepDust = Ref<ParticleSystem>(&dust);
    fx.leftPart = "Armature/NoSuchBone";
    fx.Footstep("left");
    ASSERT_EQ(dust.particles().size(), size_t(fx.dustCount));
    const Vec3 at = dust.worldPosition(dust.particles()[0]);
    EXPECT_NEAR(at.x, -2, 1e-4f) << "a missing part: where the robot stands";
    EXPECT_NEAR(at.z, 1, 1e-4f);
    fx.Hit("right"); // no spark system, no sound: nothing to do, and nothing breaks
    EXPECT_FALSE(Log::contains("AnimationEventEffects"));
}

// A copy of a model shown as it is (its own controller, every clip of the file) answers none
// of the clips' events and is not a fault: the game answers them where it plays the clips
// through a controller of its own, and that one still names what nothing answers.
TEST_F(ModelEvents, OnlyTheGamesOwnControllersReportEventsNothingAnswers) {
    auto lines = [](std::string_view text) {
        int n = 0;
        for (auto& l : Log::lines()) n += l.find(text) != std::string::npos;
        return n;
    };
    SceneObject& shown = robot();
    auto* own = shown.component<AnimationController>();
    ASSERT_TRUE(own);
    step(1, 1.0f / 30);
    own->play("run");
    step(40, 1.0f / 30); // more than a pass: its Footstep events come round
    EXPECT_EQ(lines("matches no operation"), 0);

    std::string error;
    auto authored = AnimationControllerAsset::fromJson(
        nlohmann::json::parse(R"({"layers": [{"states": [{"name": "run", "clip": "models/robot.glb#run"}]}]})"),
        "anim/test_run.json", error);
    ASSERT_TRUE(authored) << error;
    SceneObject& played = robot();
    auto* anim = played.component<AnimationController>();
    anim->controller = authored;
    step(40, 1.0f / 30);
    EXPECT_EQ(lines("event \"Footstep\" of clip \"run\" matches no operation (anim/test_run.json)"), 1);
}
