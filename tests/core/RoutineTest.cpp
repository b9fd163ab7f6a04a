/*
 * Runs coroutine routines on a component in a small test world and records each stretch they
 * execute as a string in a list. A test starts a routine, advances the world with step, then
 * compares the list, so its length and order show when a wait ended. The world's routine count
 * shows whether an ended routine was also dropped, which the list alone cannot tell.
 */
#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {
class Walker : public GameComponent {
public:
    std::vector<std::string> steps;
    Routine timed() {
        steps.push_back("start");
        co_await waitSeconds(0.1f);
        steps.push_back("after 0.1");
        co_await waitSeconds(0.1f);
        steps.push_back("after 0.2");
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            steps.push_back("frame");
        }
    }
    Routine brokenHalfway() {
        steps.push_back("before");
        co_await nextFrame();
        Ref<SceneObject> empty;
        empty->setName("x"); // throws MissingReference
        steps.push_back("never");
    }
    // Turning the object off does not unwind the coroutine that did it. Control returns here and
    // "b" is still recorded; it is the following co_await that never resumes, so "c" is not
    // reached.
    Routine deactivatesItself() {
        steps.push_back("a");
        co_await nextFrame();
        object().setActive(false);
        steps.push_back("b"); // runs on to the next suspension
        co_await nextFrame();
        steps.push_back("c");
    }
};

class Routines : public WorldFixture {
protected:
    Walker& walker() { return world->createObject("w").addComponent<Walker>(); }
};
} // namespace

TEST_F(Routines, FirstStepRunsBeforeStartReturnsAndWaitsAreGameTime) {
    Walker& w = walker();
    w.startRoutine(w.timed());
    EXPECT_EQ(w.steps, (std::vector<std::string>{"start"}));
    // The 0.1 s wait outlasts four steps and ends on the fifth, which fits a step of 0.02 s of
    // game time.
    step(4);
    EXPECT_EQ(w.steps.size(), 1u);
    step(1);
    EXPECT_EQ(w.steps.back(), "after 0.1");
    GameTimeScale::set(0);
    step(50);
    EXPECT_EQ(w.steps.back(), "after 0.1") << "timed waits hold at scale 0";
    GameTimeScale::set(1);
    step(5);
    EXPECT_EQ(w.steps.back(), "after 0.2");
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, FrameWaitsResumeAtScaleZero) {
    Walker& w = walker();
    GameTimeScale::set(0);
    w.startRoutine(w.frames(3));
    step(3);
    EXPECT_EQ(w.steps.size(), 3u);
}

TEST_F(Routines, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    Walker& w = walker();
    w.startRoutine(w.frames(10));
    step(2);
    w.object().setActive(false);
    step(5);
    EXPECT_EQ(w.steps.size(), 2u);
    w.object().setActive(true);
    step(2);
    EXPECT_EQ(w.steps.size(), 2u) << "reactivation does not resume a stopped routine";

    Walker& w2 = walker();
    w2.startRoutine(w2.frames(10));
    // w2 refers to a component of the destroyed object, so from here on only the world's routine
    // count is read.
    world->destroy(w2.object());
    step(3);
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, DeactivatingItsOwnObjectEndsAtTheNextSuspension) {
    Walker& w = walker();
    w.startRoutine(w.deactivatesItself());
    step(3);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, MissingReferenceEndsTheRoutineWithOneLogLine) {
    Walker& w = walker();
    w.startRoutine(w.brokenHalfway());
    Walker& other = walker();
    other.startRoutine(other.frames(2));
    step(2);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"before"}));
    EXPECT_EQ(other.steps.size(), 2u) << "the next entry point still runs";
    EXPECT_EQ(Guard::failures(), 1);
    EXPECT_TRUE(Log::contains("MissingReference in /w"));
}

TEST_F(Routines, WaitUntilChecksEveryFrame) {
    Walker& w = walker();
    bool ready = false;
    // A coroutine lambda reaches its captures through the closure object, so r must stay alive for
    // as long as the routine can resume. Calling a temporary lambda here would leave those
    // captures dangling.
    auto r = [&]() -> Routine {
        co_await waitUntil([&] { return ready; });
        w.steps.push_back("ready");
    };
    w.startRoutine(r());
    GameTimeScale::set(0);
    step(3);
    EXPECT_TRUE(w.steps.empty());
    ready = true;
    step(1);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"ready"}));
}
