// The animation controller on a small rig built in code, with controller documents inline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/anim/Register.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

/// Records the events the clips call on the animated object.
class EventProbe : public GameComponent {
public:
    std::vector<std::string> calls;
    void Footstep(std::string side) { calls.push_back("Footstep:" + side); }
    void Ping() { calls.push_back("Ping"); }
    // Events find an operation by the name given here, so it must match the "operation" in the
    // documents; a name not listed, such as Stomp, goes unanswered.
    static void describe(ClassBuilder<EventProbe>& c) {
        c.op("Footstep", &EventProbe::Footstep).op("Ping", &EventProbe::Ping);
    }
};

// Base layer: "idle" (loops, 1 s, arm swings 0 -> 90 deg on z), "run" (loops, 0.5 s, steps
// at 0.1 and 0.35), "jump" (once, 0.4 s, body rises 0 -> 2), "die" (once, hides the head).
// Upper layer: "rest" and "wave" (head nods, 2 s).
const char* kRig = R"({
  "controller": "rig",
  "parameters": [
    {"name": "running", "type": "bool"},
    {"name": "jump", "type": "trigger"},
    {"name": "speed", "type": "float", "default": 0}
  ],
  "clips": {
    "idle": {"length": 1, "loop": true, "tracks": [
      {"path": "Body/Arm", "property": "rotation", "keys": [[0, 0,0,0], [1, 0,0,90]]}]},
    "run": {"length": 0.5, "loop": true, "tracks": [
      {"path": "Body", "property": "position", "keys": [[0, 0,0,0], [0.5, 0,0,1]]}],
      "events": [{"time": 0.1, "operation": "Footstep", "argument": "left"},
                 {"time": 0.35, "operation": "Footstep", "argument": "right"}]},
    "jump": {"length": 0.4, "tracks": [
      {"path": "Body", "property": "position", "keys": [[0, 0,0,0], [0.4, 0,2,0]]}]},
    "die": {"length": 0.5, "tracks": [
      {"path": "Body/Head", "property": "active", "keys": [[0, 1], [0.25, 0]]},
      {"path": "Body", "property": "scale", "interpolation": "step", "keys": [[0, 1,1,1], [0.25, 1,0.5,1]]}]}
  },
  "layers": [
    {"name": "Base", "default": "idle",
     "states": [{"name": "idle", "clip": "idle"}, {"name": "run", "clip": "run"},
                {"name": "jump", "clip": "jump"}, {"name": "die", "clip": "die"}],
     "transitions": [
       {"from": "idle", "to": "run", "conditions": [{"parameter": "running", "mode": "true"}]},
       {"from": "run", "to": "idle", "conditions": [{"parameter": "running", "mode": "false"}]},
       {"from": "any", "to": "jump", "conditions": [{"parameter": "jump"}]},
       {"from": "jump", "to": "idle"}
     ]},
    {"name": "Upper", "default": "rest",
     "states": [{"name": "rest"},
                {"name": "wave", "loop": true, "clip": {"length": 2, "tracks": [
                   {"path": "Body/Head", "property": "rotation", "keys": [[0, 0,0,0], [2, 40,0,0]]}]}}]}
  ]
})";

// Parses a controller document and fails the test with the loader's reason if it is refused.
// EXPECT_TRUE does not stop the test, so a refused document is still returned, as null.
std::shared_ptr<AnimationControllerAsset> asset(const char* text) {
    std::string err;
    auto a = AnimationControllerAsset::fromJson(json::parse(text), "anim/test.json", err);
    EXPECT_TRUE(a) << err;
    return a;
}

// Gives each test a fresh rig of Body with Arm and Head, animated by kRig. The object names have
// to match the track paths, which are read from Rig downward: "Body/Arm" is Arm under Body under
// Rig.
class AnimTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerAnimComponents();
        registerComponent<EventProbe>("EventProbe");
        rig = &world->createObject("Rig");
        body = &world->createObject("Body", rig);
        arm = &world->createObject("Arm", body);
        head = &world->createObject("Head", body);
        probe = &rig->addComponent<EventProbe>();
        anim = &rig->addComponent<AnimationController>();
        anim->controller = asset(kRig);
    }
    SceneObject* rig = nullptr;
    SceneObject* body = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* head = nullptr;
    EventProbe* probe = nullptr;
    AnimationController* anim = nullptr;
};

TEST_F(AnimTest, StartsInEachLayersDefaultStateAndPosesTheRig) {
    // Asked before any step: the default states are already in place, and a layer number past the
    // last answers false.
    EXPECT_TRUE(anim->isInState(0, "idle"));
    EXPECT_TRUE(anim->isInState(1, "rest"));
    EXPECT_FALSE(anim->isInState(0, "rest"));
    EXPECT_FALSE(anim->isInState(2, "idle"));
    step(25); // 0.5 s, half the idle swing
    // The arm turns 90 degrees a second, 1.8 per 0.02 s step, so a tolerance of 1.5 notices one
    // step too many or too few.
    EXPECT_NEAR(arm->localEulerAngles().z, 45.0f, 1.5f);
}

// One row of PlayAt: the arguments for play and where they must lead.
struct StartCase {
    const char* name;
    const char* state;
    // -1 leaves the layer to be found by the state's name.
    int layer;
    // Fraction of the clip's length; 1 is one full pass.
    float normalized;
    int expectLayer;
    float expectTime; ///< seconds into the state
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }


class PlayAt : public AnimTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(PlayAt, StartsAtTheNormalisedTime) {
    const StartCase& c = GetParam();
    anim->play(c.state, c.layer, c.normalized);
    EXPECT_TRUE(anim->isInState(c.expectLayer, c.state));
    EXPECT_NEAR(anim->stateTime(c.expectLayer), c.expectTime, 1e-4f);
    // The other layer keeps its own state.
    EXPECT_TRUE(anim->isInState(1 - c.expectLayer, c.expectLayer == 0 ? "rest" : "idle"));
}

INSTANTIATE_TEST_SUITE_P(Anim, PlayAt,
                         ::testing::Values(StartCase{"half", "run", 0, 0.5f, 0, 0.25f},
                                           StartCase{"wrapsWhenLooping", "run", 0, 20.25f, 0, 0.125f},
                                           StartCase{"clampsOnce", "jump", 0, 3.0f, 0, 0.4f},
                                           StartCase{"findsTheLayer", "wave", -1, 0.25f, 1, 0.5f},
                                           StartCase{"upperLayer", "wave", 1, 0.0f, 1, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTest, PoseAtAStartTimeIsAppliedAtOnce) {
    // No step follows: play itself must write the pose. Half of the 0.4 s jump is 0.2 s, where the
    // body has risen 1 of its 2 units.
    anim->play("jump", 0, 0.5f);
    EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-4f);
}

TEST_F(AnimTest, PlayingTheCurrentStateAgainGoesOnWhereItIs) {
    anim->setBool("running", true); // or run falls back to idle
    // Without a time argument, play leaves a state that is already running where it is. The race
    // relies on this, since its runners ask for "run" on every moving frame.
    anim->play("run");
    simulate(0.2f);
    const float t = anim->stateTime(0);
    anim->play("run"); // re-requested every frame by game code
    EXPECT_FLOAT_EQ(anim->stateTime(0), t);
    anim->play("run", 0, 0.0f); // an explicit time restarts it
    EXPECT_FLOAT_EQ(anim->stateTime(0), 0.0f);
}

TEST_F(AnimTest, ATriggerIsConsumedByOneTransition) {
    // The transition comes from "any", so a trigger still set after the jump would send idle
    // straight back into it; the second wait checks that.
    anim->setTrigger("jump");
    step();
    EXPECT_TRUE(anim->isInState(0, "jump"));
    simulate(0.5f); // the jump ends and falls back to idle
    EXPECT_TRUE(anim->isInState(0, "idle"));
    simulate(0.5f);
    EXPECT_TRUE(anim->isInState(0, "idle")) << "the trigger was used up by the first jump";
}

TEST_F(AnimTest, BoolsDriveTransitionsBothWays) {
    anim->setBool("running", true);
    step();
    EXPECT_TRUE(anim->isInState(0, "run"));
    anim->setBool("running", false);
    step();
    EXPECT_TRUE(anim->isInState(0, "idle"));
}

class EventPasses : public AnimTest, public ::testing::WithParamInterface<float> {};

TEST_P(EventPasses, EventsFireOncePerLoopAtTheirTime) {
    const float dt = GetParam();
    anim->setBool("running", true);
    anim->play("run");
    // Three passes of the 0.5 s clip, whatever the frame length.
    const int frames = int(std::round(1.5f / dt));
    for (int i = 0; i < frames; ++i) world->tick(dt);
    const std::vector<std::string> expected = {"Footstep:left", "Footstep:right", "Footstep:left",
                                               "Footstep:right", "Footstep:left", "Footstep:right"};
    EXPECT_EQ(probe->calls, expected);
}

// The 1.5 s make 75, 30, 12 and 6 frames. At 0.05 both event times, 0.1 and 0.35, fall on frame
// ends, where an event could be counted twice or not at all; at 0.25 each frame covers half the
// clip and holds one event.
INSTANTIATE_TEST_SUITE_P(Anim, EventPasses, ::testing::Values(0.02f, 0.05f, 0.125f, 0.25f));

TEST_F(AnimTest, EventAtTheStartFiresWhenTheStateBegins) {
    const char* doc = R"({"layers": [{"states": [{"name": "a", "clip": {"length": 1, "loop": true,
        "events": [{"time": 0, "operation": "Ping"}]}}]}]})";
    anim->controller = asset(doc);
    step();
    EXPECT_EQ(probe->calls.size(), 1u);
    simulate(0.9f);
    EXPECT_EQ(probe->calls.size(), 1u);
    // One step and 0.9 s came to 0.92 s, short of the 1 s loop; these 0.2 s carry it to 1.12 s.
    simulate(0.2f);
    EXPECT_EQ(probe->calls.size(), 2u) << "once more at the start of the second pass";
}

TEST_F(AnimTest, SpeedZeroFreezesThePoseAndTheEvents) {
    anim->setBool("running", true);
    anim->play("run", 0, 0.0f);
    simulate(0.05f);
    anim->setSpeed(0);
    const Vec3 pose = body->localPosition();
    const float t = anim->stateTime(0);
    // A second write of the same pose would show in the version, though not in a comparison of
    // poses.
    const uint32_t version = body->transformVersion();
    simulate(2.0f);
    EXPECT_EQ(body->localPosition(), pose);
    EXPECT_EQ(body->transformVersion(), version) << "a held pose is not written again";
    EXPECT_FLOAT_EQ(anim->stateTime(0), t);
    EXPECT_TRUE(probe->calls.empty());
    // The clip resumes from about 0.05 s and at double speed reaches about 0.25 s, short of the
    // right step at 0.35 s.
    anim->setSpeed(2);
    simulate(0.1f); // 0.2 s of clip: past the left step
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Footstep:left"});
}

TEST_F(AnimTest, HeldRotationsAreNotWrittenAgain) {
    anim->play("idle", 0, 0.5f);
    anim->setSpeed(0);
    step();
    // Taken after one step, so that a first write of the held pose does not count; five more steps
    // may add none.
    const uint32_t version = arm->transformVersion();
    step(5);
    EXPECT_EQ(arm->transformVersion(), version);
}

TEST_F(AnimTest, DisabledControllerHoldsItsPose) {
    step(10);
    anim->setEnabled(false);
    const Vec3 pose = arm->localEulerAngles();
    // Left enabled, the idle swing would have moved the arm another 45 degrees in this time.
    simulate(0.5f);
    EXPECT_EQ(arm->localEulerAngles(), pose);
}

TEST_F(AnimTest, StepAndActiveTracksHoldUntilTheirNextKey) {
    anim->play("die");
    // Both tracks change at 0.25 s. At 0.2 s a blended scale would already be down to 0.6, so
    // exactly 1 proves the step; 0.1 s later, at 0.3 s, both have switched.
    simulate(0.2f);
    EXPECT_TRUE(head->activeSelf());
    EXPECT_EQ(body->localScale(), Vec3(1, 1, 1)) << "step keys do not blend";
    simulate(0.1f);
    EXPECT_FALSE(head->activeSelf());
    EXPECT_EQ(body->localScale(), Vec3(1, 0.5f, 1));
}

TEST_F(AnimTest, ReplacingTheControllerRestartsInItsDefaults) {
    anim->play("run");
    // The default is the second state, so starting in the first one listed would fail. The new
    // document has one layer, so the old layer 1 must be gone as well.
    anim->setController(asset(R"({"layers": [{"default": "b", "states": [{"name": "a"}, {"name": "b"}]}]})"));
    EXPECT_TRUE(anim->isInState(0, "b"));
    EXPECT_FALSE(anim->isInState(1, "rest"));
}

TEST_F(AnimTest, AnAvatarSwapRetargetsTheClip) {
    auto& left = world->createObject("Left", body);
    auto& right = world->createObject("Right", body);
    // The track names a bone, not a path; the avatar translates "Hand" into the object to move, so
    // one clip can drive different objects.
    const char* doc = R"({"layers": [{"states": [{"name": "lift", "clip": {"length": 1, "tracks": [
        {"bone": "Hand", "property": "position", "keys": [[0, 0,0,0], [1, 0,1,0]]}]}}]}]})";
    auto toLeft = std::make_shared<Avatar>();
    toLeft->bones = {{"Hand", "Body/Left"}};
    auto toRight = std::make_shared<Avatar>();
    toRight->bones = {{"Hand", "Body/Right"}};
    anim->controller = asset(doc);
    anim->avatar = toLeft;
    simulate(0.5f);
    EXPECT_NEAR(left.localPosition().y, 0.5f, 0.03f);
    // The swap keeps the clip's time: 0.5 s before it and 0.2 s after it put the right hand at
    // 0.7, not at 0.2.
    anim->setAvatar(toRight);
    simulate(0.2f);
    EXPECT_NEAR(right.localPosition().y, 0.7f, 0.03f);
    EXPECT_NEAR(left.localPosition().y, 0.5f, 0.03f) << "the old bone keeps its last pose";
}

TEST_F(AnimTest, SwitchingBackToAPairBoundBeforePosesItsOwnBones) {
    // More looks than the bindings it keeps: each switch must still move the bone of the pair
    // it switched to, whether its binding was prepared, kept from before or made anew.
    const char* doc = R"({"layers": [{"states": [{"name": "lift", "clip": {"length": 1, "tracks": [
        {"bone": "Hand", "property": "position", "keys": [[0, 0,0,0], [1, 0,1,0]]}]}}]}]})";
    // Four pairs more than are kept, so the second round also meets pairs whose binding is gone,
    // whatever the constant's value.
    const int looks = int(AnimationController::kKeptBindings) + 4;
    std::vector<SceneObject*> hands;
    std::vector<std::shared_ptr<AnimationControllerAsset>> controllers;
    std::vector<std::shared_ptr<Avatar>> avatars;
    // Look i has its own object, its own controller asset and an avatar that maps "Hand" to that
    // object, so a mixed-up binding moves the wrong hand.
    for (int i = 0; i < looks; ++i) {
        hands.push_back(&world->createObject("Hand" + std::to_string(i), body));
        controllers.push_back(asset(doc));
        avatars.push_back(std::make_shared<Avatar>());
        avatars.back()->bones = {{"Hand", "Body/Hand" + std::to_string(i)}};
        if (i % 2 == 0) anim->prepare(controllers.back(), avatars.back());
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < looks; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", look " + std::to_string(i));
            // Clears the poses left by earlier looks, so a hand away from 0 was moved in this
            // turn.
            for (SceneObject* h : hands) h->setLocalPosition(Vec3(0));
            anim->setControllerAndAvatar(controllers[size_t(i)], avatars[size_t(i)]);
            simulate(0.5f);
            // Each switch starts the clip from 0, so 0.5 s lifts the chosen hand by 0.5, and the
            // rest must not have moved.
            for (int j = 0; j < looks; ++j)
                EXPECT_NEAR(hands[size_t(j)]->localPosition().y, j == i ? 0.5f : 0.0f, 0.03f) << "hand " << j;
        }
}

// --- bad input: one log line each, once per asset, and nothing else happens -----------------

TEST_F(AnimTest, BadNamesAreReportedOncePerAsset) {
    const char* doc = R"({"layers": [{"states": [{"name": "a", "clip": {"length": 0.2, "loop": true,
        "tracks": [{"path": "Nowhere/Bone", "property": "position", "keys": [[0, 1,1,1]]}],
        "events": [{"time": 0.1, "operation": "NoSuchOperation"}]}}]}]})";
    auto shared = asset(doc);
    // Two controllers share the asset; since reports are kept per asset, the second must not
    // repeat the first's.
    auto& twin = world->createObject("Twin");
    auto& other = twin.addComponent<AnimationController>();
    anim->controller = shared;
    other.controller = shared;
    // Each round's ten steps last 0.2 s, one full pass, so the unanswered event comes due every
    // round. The three setters miss the same name and together may log it once.
    for (int i = 0; i < 3; ++i) {
        anim->play("missing");
        anim->setTrigger("missing");
        anim->setBool("missing", true);
        anim->setFloat("missing", 1);
        other.play("missing");
        step(10);
    }
    EXPECT_TRUE(anim->isInState(0, "a"));
    auto count = [](std::string_view text) {
        int n = 0;
        for (auto& l : Log::lines()) n += l.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("unknown state \"missing\""), 1);
    EXPECT_EQ(count("unknown parameter \"missing\""), 1);
    EXPECT_EQ(count("track path \"Nowhere/Bone\""), 1);
    EXPECT_EQ(count("event \"NoSuchOperation\""), 1);
    EXPECT_EQ(Guard::failures(), 0);
}

TEST_F(AnimTest, AnEventNothingAnswersIsReportedWhenBoundAndNotAgainInPlay) {
    // Besides the rig's answered steps: a clip whose event no component has.
    const char* doc = R"({"layers": [{"states": [{"name": "a", "clip": {"length": 0.2, "loop": true,
        "events": [{"time": 0.1, "operation": "Footstep", "argument": "left"},
                   {"time": 0.15, "operation": "Stomp"}]}}]}]})";
    anim->controller = asset(doc);
    anim->bindNow(); // an object made at load and shown later binds here
    auto count = [](std::string_view text) {
        int n = 0;
        for (auto& l : Log::lines()) n += l.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("event \"Stomp\""), 1);
    EXPECT_EQ(count("event \"Footstep\""), 0); // the probe answers it
    const size_t lines = Log::lines().size();
    step(20); // 0.4 s: both events come round twice
    EXPECT_EQ(Log::lines().size(), lines);
    EXPECT_EQ(std::count(probe->calls.begin(), probe->calls.end(), "Footstep:left"), 2);
}

// One refused document: `reason` is a piece of text the error must contain, not the whole message.
struct BadDoc {
    const char* name;
    const char* text;
    const char* reason;
};
void PrintTo(const BadDoc& c, std::ostream* os) { *os << c.name; }


class BadControllers : public ::testing::TestWithParam<BadDoc> {};

TEST_P(BadControllers, AreRefusedWithTheReason) {
    std::string err;
    // The text itself must be valid JSON, as a syntax error would throw in parse before the loader
    // is reached; only the content is wrong.
    EXPECT_FALSE(AnimationControllerAsset::fromJson(json::parse(GetParam().text), "anim/bad.json", err));
    EXPECT_NE(err.find(GetParam().reason), std::string::npos) << err;
    EXPECT_NE(err.find("anim/bad.json"), std::string::npos) << err;
}

// Among the less obvious rows, badKey gives a position key a time and one number where three are
// needed, unknownParameterType must complain about the type though its layers are empty, and
// missingClipFile must name the state that asked for the clip.
INSTANTIATE_TEST_SUITE_P(
    Anim, BadControllers,
    ::testing::Values(
        BadDoc{"noLayers", R"({"parameters": []})", "needs \"layers\""},
        BadDoc{"unknownParameterType", R"({"parameters": [{"name": "x", "type": "int"}], "layers": []})", "unknown type"},
        BadDoc{"unknownDefault", R"({"layers": [{"default": "z", "states": [{"name": "a"}]}]})", "default state \"z\""},
        BadDoc{"transitionToNowhere",
               R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"to": "b"}]}]})", "unknown state \"b\""},
        BadDoc{"conditionOnNothing",
               R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"to": "a", "conditions": [{"parameter": "p"}]}]}]})",
               "unknown parameter \"p\""},
        BadDoc{"badKey",
               R"({"layers": [{"states": [{"name": "a", "clip": {"tracks": [{"property": "position", "keys": [[0, 1]]}]}}]}]})",
               "bad key"},
        BadDoc{"badProperty",
               R"({"layers": [{"states": [{"name": "a", "clip": {"tracks": [{"property": "colour", "keys": [[0, 1,1,1]]}]}}]}]})",
               "unknown property"},
        BadDoc{"wrongTypedSpeed", R"({"layers": [{"states": [{"name": "a", "speed": "fast"}]}]})", "wrong type"},
        BadDoc{"wrongTypedLoop",
               R"({"layers": [{"states": [{"name": "a", "clip": {"loop": "yes", "length": 1}}]}]})", "wrong type"},
        BadDoc{"missingClipFile", R"({"layers": [{"states": [{"name": "a", "clip": "anim/clips/none.json"}]}]})",
               "state \"a\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
