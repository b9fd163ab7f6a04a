/*
 * Checks how a failure inside component code is contained: an empty reference or a bad array index
 * ends the running hook or operation, and the rest of the frame goes on. Fragile writes its
 * progress into stepsDone before each risky line, so the value left there tells a test where the
 * call stopped. The names that the tests look up or expect in the log come from describe(), which
 * is why the fixture registers Fragile before a test body runs.
 */
#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {
class Fragile : public GameComponent {
public:
    Ref<SceneObject> target;
    Ref<SceneObject> home; // set by the tests: a filled reference is not named
    CheckedArray<int> table;
    int stepsDone = 0;
    void onFrame() override {
        stepsDone = 1;
        target->setName("renamed"); // ends here when the reference is empty
        stepsDone = 2;
    }
    void readPastEnd() {
        stepsDone = 10;
        // The index fails before the sum is stored, so with two elements stepsDone stays at 10.
        stepsDone += table[3];
    }
    static void describe(ClassBuilder<Fragile>& c) {
        c.field("target", &Fragile::target).field("home", &Fragile::home).field("table", &Fragile::table).op("readPastEnd", &Fragile::readPastEnd);
    }
};
class Steady : public GameComponent {
public:
    int frames = 0;
    void onFrame() override { ++frames; }
};
class MissingReferences : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerComponent<Fragile>("Fragile");
    }
};
} // namespace

TEST_F(MissingReferences, StepsBeforeStayDoneAndTheNextEntryPointRuns) {
    auto& holder = world->createObject("Holder");
    auto& f = holder.addComponent<Fragile>();
    f.home = Ref<SceneObject>(&holder);
    auto& s = world->createObject("Other").addComponent<Steady>();
    step();
    EXPECT_EQ(f.stepsDone, 1);
    // Steady's object was created after Fragile's, so its frame ran after the failure.
    EXPECT_EQ(s.frames, 1);
    ASSERT_EQ(Guard::failures(), 1);
    const auto& lines = Log::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/Holder Fragile.onFrame"), std::string::npos) << lines[0];
    // The line names the empty field, so the scene's author knows what to set.
    EXPECT_NE(lines[0].find("reference not set (empty: target)"), std::string::npos) << lines[0];
}

TEST_F(MissingReferences, DestroyedTargetReadsAsEmpty) {
    auto& f = world->createObject("Holder").addComponent<Fragile>();
    auto& t = world->createObject("Target");
    f.target = Ref<SceneObject>(&t);
    f.home = Ref<SceneObject>(&f.object());
    step();
    // Reaching 2 shows that the reference worked before the destroy, so the later failure comes
    // from the destroy alone.
    EXPECT_EQ(f.stepsDone, 2);
    world->destroyNow(t);
    EXPECT_FALSE(f.target);
    step();
    EXPECT_TRUE(Log::contains("referenced object was destroyed (empty: target)"));
}

TEST_F(MissingReferences, CheckedArrayIndexEndsTheOperationByName) {
    auto& f = world->createObject("Holder").addComponent<Fragile>();
    f.target = Ref<SceneObject>(&f.object());
    f.table = {1, 2};
    EXPECT_FALSE(callOperation(f, "readPastEnd"));
    EXPECT_EQ(f.stepsDone, 10);
    EXPECT_TRUE(Log::contains("index 3 out of range"));
}
