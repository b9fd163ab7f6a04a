// The replay's state hash keeps each object's own data hashed between frames: after every
// kind of change the kept value must equal a hash computed from scratch, and must differ
// from the value before the change.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>

#include "engine/core/ClassBuilder.h"
#include "engine/core/StateHash.h"
#include "engine/core/StructBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {

// Held by value in Patrol's route, so its fields reach the hash only through a list of structs.
struct Waypoint {
    std::string name;
    Vec3 at{0, 0, 0};
    static void describe(StructBuilder<Waypoint>& d) { d.fields(FIELD(name), FIELD(at)); }
};

class Patrol : public GameComponent {
public:
    int laps = 1;
    float speed = 2.0f;
    // The text case writes "nort", a prefix of this value, so the two differ only by the missing
    // last letter and the length.
    std::string label = "north";
    // One waypoint must exist from the start, because the nested struct case writes to route[0].
    // It moves z from 0 to 1e-30, a change that rounding or a tolerance in the hash would hide.
    std::vector<Waypoint> route{{"gate", {1, 0, 0}}};
    Ref<SceneObject> target;
    static void describe(ClassBuilder<Patrol>& c) { c.fields(FIELD(laps), FIELD(speed), FIELD(label), FIELD(route), FIELD(target)); }
};

// Has no fields of its own, so adding one tests whether the mere presence of a component counts.
class Badge : public GameComponent {};

/// Base -> Arm -> Hand, and Other beside it; Arm carries a Patrol aimed at Other.
class StateHashTest : public WorldFixture {
public:
    // Component types are registered before any is added, and each parent is created before its
    // child. The closing step runs a frame before a test takes its first hash.
    void SetUp() override {
        WorldFixture::SetUp();
        registerComponent<Patrol>("Patrol");
        registerComponent<Badge>("Badge");
        base = &world->createObject("Base");
        arm = &world->createObject("Arm", base);
        hand = &world->createObject("Hand", arm);
        other = &world->createObject("Other");
        arm->setLocalPosition({0, 1, 0});
        other->setLocalScale({2, 2, 2});
        patrol = &arm->addComponent<Patrol>();
        patrol->target = Ref<SceneObject>(other);
        step();
    }
    using WorldFixture::step;
    using WorldFixture::world;
    // Public, like the two using lines, because the lambdas in the case list are not members and
    // reach these through a StateHashTest reference. SetUp fills them again for every case.
    SceneObject *base = nullptr, *arm = nullptr, *hand = nullptr, *other = nullptr;
    Patrol* patrol = nullptr;
};

// The text serves as failure message and as source of the test's name, so two cases must not share
// it.
struct Change {
    const char* what;
    std::function<void(StateHashTest&)> apply;
};

class StateHashChanges : public StateHashTest, public ::testing::WithParamInterface<Change> {};

} // namespace

TEST_P(StateHashChanges, TheKeptHashEqualsAFreshOneAndSeesTheChange) {
    // This first call matters: it gives the hash a kept value that the change can then make stale.
    const uint64_t before = StateHash::of(*world);
    ASSERT_EQ(before, StateHash::full(*world));
    ASSERT_EQ(StateHash::of(*world), before); // nothing changed: the same value again
    GetParam().apply(*this);
    // Taken before full() runs again, so the kept value is read as the change left it.
    const uint64_t after = StateHash::of(*world);
    EXPECT_EQ(after, StateHash::full(*world)) << GetParam().what;
    // Equality alone is not enough: if both functions ignored a field, they would still agree. So
    // each case must really alter what SetUp left, as laps going from 1 to 2 does.
    EXPECT_NE(after, before) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, StateHashChanges,
    ::testing::Values(
        Change{"field write", [](StateHashTest& t) { t.patrol->laps = 2; }},
        Change{"text field", [](StateHashTest& t) { t.patrol->label = "nort"; }},
        Change{"nested struct field", [](StateHashTest& t) { t.patrol->route[0].at.z = 1e-30f; }},
        Change{"list grows", [](StateHashTest& t) { t.patrol->route.push_back({}); }},
        Change{"reference retargeted", [](StateHashTest& t) { t.patrol->target = Ref<SceneObject>(t.hand); }},
        Change{"referenced object renamed", [](StateHashTest& t) { t.other->setName("Elsewhere"); }},
        Change{"component disabled", [](StateHashTest& t) { t.patrol->setEnabled(false); }},
        Change{"position by one ulp",
               [](StateHashTest& t) { t.hand->setLocalPosition({std::nextafter(0.0f, 1.0f), 0, 0}); }},
        Change{"rotation", [](StateHashTest& t) { t.hand->setLocalEulerAngles({0, 90, 0}); }},
        Change{"world position of a child", [](StateHashTest& t) { t.hand->setPosition({3, 3, 3}); }},
        Change{"scale", [](StateHashTest& t) { t.base->setLocalScale({1, 2, 1}); }},
        Change{"tag", [](StateHashTest& t) { t.hand->setTag("Player"); }},
        Change{"layer", [](StateHashTest& t) { t.hand->setLayer(5); }},
        Change{"deactivation", [](StateHashTest& t) { t.arm->setActive(false); }},
        Change{"creation", [](StateHashTest& t) { t.world->createObject("Spark", t.hand); }},
        Change{"component added", [](StateHashTest& t) { t.hand->addComponent<Badge>(); }},
        Change{"destruction",
               [](StateHashTest& t) {
                   // The only case that runs a frame between the two hashes, so the second one
                   // describes the world after the destruction has been through a step.
                   t.world->destroy(*t.hand);
                   t.step();
               }},
        Change{"reparenting, world pose kept", [](StateHashTest& t) { t.hand->setParent(t.other); }},
        Change{"reparenting, local pose kept", [](StateHashTest& t) { t.hand->setParent(t.other, false); }},
        Change{"a root moved under another", [](StateHashTest& t) { t.other->setParent(t.hand); }}),
    [](const ::testing::TestParamInfo<Change>& info) {
        std::string name;
        // GoogleTest names take no spaces or punctuation, so each such character becomes one
        // underscore: "reparenting, world pose kept" gives "reparenting__world_pose_kept". The
        // cast is needed because isalnum is undefined for negative char values.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });
