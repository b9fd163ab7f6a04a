/*
 * Schedules operations of a small component by name and steps the world frame by frame to see when
 * they run, in what order and what stops them. The component writes the operation and the current
 * frame number into a list, so an expected string such as "ping@5" pins the exact frame. The tests
 * share one object that the fixture makes anew, and cover delays in game time, cancelling,
 * destruction, a scene change and a name that is not described.
 */
#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {
class Counter : public GameComponent {
public:
    std::vector<std::string> calls;
    void ping() { calls.push_back("ping@" + std::to_string(GameTime::frameCount())); }
    void pong() { calls.push_back("pong@" + std::to_string(GameTime::frameCount())); }
    void again() {
        calls.push_back("again");
        // Reschedules itself from inside its own run; with a zero delay this would loop within one
        // frame if new calls joined the batch being run.
        invoke("again", 0);
    }
    static void describe(ClassBuilder<Counter>& c) {
        c.op("ping", &Counter::ping).op("pong", &Counter::pong).op("again", &Counter::again);
    }
};

class DelayedCalls : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerComponent<Counter>("Counter");
        obj = &world->createObject("c");
        c = &obj->addComponent<Counter>();
    }
    SceneObject* obj = nullptr;
    Counter* c = nullptr;
};
} // namespace

TEST_F(DelayedCalls, RunsAfterGameTimeAndSurvivesDeactivation) {
    c->invoke("ping", 0.1f);
    obj->setActive(false);
    step(4); // 0.08 s
    EXPECT_TRUE(c->calls.empty());
    step(1);
    // Five steps of 0.02 s reach the 0.1 s delay, so the call lands in frame 5 although its object
    // is inactive.
    EXPECT_EQ(c->calls, (std::vector<std::string>{"ping@5"}));
}

TEST_F(DelayedCalls, DroppedWhenTheObjectIsDestroyed) {
    c->invoke("ping", 0.1f);
    Ref<Counter> ref(c);
    world->destroy(*obj);
    step(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Guard::failures(), 0);
}

// A long delay of an unloaded scene holds nothing: the scene change drops it, while a kept
// object's call stays and still runs.
TEST_F(DelayedCalls, ASceneChangeDropsTheCallsOfTheObjectsItDestroyed) {
    auto& kept = world->createObject("kept");
    kept.keepAcrossLoads();
    auto& keeper = kept.addComponent<Counter>();
    c->invoke("ping", 40.0f);
    c->invoke("pong", 40.0f);
    keeper.invoke("ping", 0.1f);
    step();
    ASSERT_EQ(world->delayedCalls().size(), 3u);
    world->beginScene("next", 1);
    EXPECT_EQ(world->delayedCalls().size(), 1u);
    step(5);
    EXPECT_EQ(keeper.calls.size(), 1u);
}

TEST_F(DelayedCalls, SchedulingTwiceRunsTwiceAndCancelByNameOrAll) {
    c->invoke("ping", 0.05f);
    c->invoke("ping", 0.05f);
    c->invoke("pong", 0.05f);
    EXPECT_TRUE(c->isInvoking("ping"));
    step(5);
    EXPECT_EQ(c->calls.size(), 3u);

    c->calls.clear();
    c->invoke("ping", 0.05f);
    c->invoke("pong", 0.05f);
    c->cancelInvoke("ping");
    step(5);
    EXPECT_EQ(c->calls.size(), 1u);
    EXPECT_EQ(c->calls[0].substr(0, 4), "pong");

    c->calls.clear();
    c->invoke("ping", 0.05f);
    c->invoke("pong", 0.05f);
    c->cancelInvoke();
    EXPECT_FALSE(c->isInvoking("ping"));
    step(5);
    EXPECT_TRUE(c->calls.empty());
}

TEST_F(DelayedCalls, HeldWhileTimeScaleIsZero) {
    c->invoke("ping", 0.1f);
    GameTimeScale::set(0);
    step(100);
    EXPECT_TRUE(c->calls.empty());
    GameTimeScale::set(1);
    // The 100 frozen frames add nothing to the delay, so the full 0.1 s, five steps, is still
    // owed.
    step(5);
    EXPECT_EQ(c->calls.size(), 1u);
}

TEST_F(DelayedCalls, SameFrameRunsInDueOrderThenSchedulingOrder) {
    c->invoke("pong", 0.03f);
    c->invoke("ping", 0.01f);
    c->invoke("pong", 0.01f);
    // One tick of 0.05 s passes the three due times at once: ping and the second pong at 0.01,
    // then the first pong at 0.03; hence the equal frame numbers.
    world->tick(0.05f);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"ping@1", "pong@1", "pong@1"}));
}

TEST_F(DelayedCalls, ZeroDelayRunsNextFrameAndCannotHangAFrame) {
    c->invoke("again", 0);
    step(1);
    EXPECT_EQ(c->calls.size(), 1u);
    step(1);
    EXPECT_EQ(c->calls.size(), 2u) << "a call that reschedules itself runs once per frame";
}

TEST_F(DelayedCalls, UnknownOperationLogsAndDoesNothing) {
    c->invoke("nosuch", 0.0f);
    EXPECT_TRUE(Log::contains("no operation nosuch"));
    step(2);
}
