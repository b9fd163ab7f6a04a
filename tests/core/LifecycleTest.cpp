// The order of hooks: one recording component per object, one journal per test.
#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::RecordingComponent;
using testsupport::WorldFixture;

namespace {
class Spawner : public GameComponent {
public:
    std::vector<std::string>* journal = nullptr;
    bool spawned = false;
    void onFrame() override {
        if (spawned) return;
        // Set before the spawn, so that later frames return early and one object is made in all.
        spawned = true;
        // The object is built detached because attaching it runs onCreate at once. Label and
        // journal have to be in place by then, or the recorder could not note its first hooks in
        // this journal.
        auto o = world().createDetached("late");
        auto& r = o->addComponent<RecordingComponent>();
        r.label = "late";
        r.journal = journal;
        world().attach(std::move(o));
    }
};

class Lifecycle : public WorldFixture {
protected:
    std::vector<std::string> journal;
    // Adds a recorder that writes to the fixture's journal. On an object that is already active,
    // onCreate runs inside addComponent, before the journal is set, so tests that need that hook
    // use spawn() or an inactive object.
    RecordingComponent& recorder(SceneObject& o, const char* label) {
        auto& r = o.addComponent<RecordingComponent>();
        r.label = label;
        r.journal = &journal;
        return r;
    }
    /// A new active object whose recorder hears its own onCreate.
    RecordingComponent& spawn(const char* label) {
        auto o = world->createDetached(label);
        auto& r = recorder(*o, label);
        // The move hands over ownership of the object, not the object itself, so the reference r
        // still points to the same component afterwards.
        world->attach(std::move(o));
        return r;
    }
    // Empties the journal while returning it, so each expectation sees just the hooks since the
    // previous take().
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};
} // namespace

TEST_F(Lifecycle, ActiveObjectCreatesAtOnceAndRunsFirstFrameBeforeFrame) {
    spawn("a");
    EXPECT_EQ(take(), (std::vector<std::string>{"a:onCreate", "a:onActivate"}));
    world->tick(0.01f); // less than a physics step
    EXPECT_EQ(take(), (std::vector<std::string>{"a:onFirstFrame", "a:onFrame", "a:onLateFrame"}));
    // The 0.01 s left from the previous tick and this 0.02 s make 0.03 s: one physics step of 0.02
    // s runs, and 0.01 s stays owed.
    world->tick(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:onPhysicsStep", "a:onFrame", "a:onLateFrame"}));
}

TEST_F(Lifecycle, InactiveObjectDefersCreateUntilActivated) {
    auto detached = world->createDetached("tmpl");
    // Switched off while still detached, so that attach finds an inactive object and has no hook
    // to run.
    detached->setActive(false);
    recorder(*detached, "t");
    SceneObject& o = world->attach(std::move(detached));
    step(3);
    EXPECT_TRUE(take().empty()); // never active: no hook at all
    o.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"t:onCreate", "t:onActivate"}));
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"t:onDeactivate", "t:onActivate"})); // onCreate only once
}

TEST_F(Lifecycle, ChildOfInactiveParentIsNotActiveInScene) {
    auto& parent = world->createObject("p");
    parent.setActive(false);
    auto& child = world->createObject("c", &parent);
    // The recorder gets its journal while the parent is inactive, so the onCreate that was put off
    // is heard when the parent is switched on.
    recorder(child, "c");
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInScene());
    EXPECT_TRUE(take().empty());
    parent.setActive(true);
    EXPECT_TRUE(child.activeInScene());
    EXPECT_EQ(take(), (std::vector<std::string>{"c:onCreate", "c:onActivate"}));
}

TEST_F(Lifecycle, DeactivateBeforeDestroyAndDestroyAtEndOfFrame) {
    auto& o = world->createObject("a");
    recorder(o, "a");
    step();
    take();
    Ref<SceneObject> ref(&o);
    // This only marks the object. It still gets the physics step, frame and late frame of the next
    // step(), and onDeactivate and onDestroy follow at the end of it.
    world->destroy(o);
    EXPECT_TRUE(ref); // still there until the end of the frame
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:onPhysicsStep", "a:onFrame", "a:onLateFrame", "a:onDeactivate",
                                                "a:onDestroy"}));
}

TEST_F(Lifecycle, DestroyAfterDelayFollowsGameTime) {
    auto& o = world->createObject("a");
    Ref<SceneObject> ref(&o);
    // Of the 0.5 s, 0.4 s pass first, leaving 0.1 s. The 2 s at time scale zero take nothing off,
    // and the final 0.2 s use up the rest.
    world->destroy(o, 0.5f);
    simulate(0.4f);
    EXPECT_TRUE(ref);
    GameTimeScale::set(0);
    simulate(2.0f);
    EXPECT_TRUE(ref) << "a timed destroy waits while game time is frozen";
    GameTimeScale::set(1);
    simulate(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, PhaseOrderFollowsCreationOrder) {
    for (const char* n : {"1", "2", "3"}) recorder(world->createObject(n), n);
    step();
    take();
    // A tick of zero length owes no physics step, so the journal holds the frame phases alone.
    // Each object finishes onFrame before the first onLateFrame starts.
    world->tick(0.0f);
    EXPECT_EQ(take(), (std::vector<std::string>{"1:onFrame", "2:onFrame", "3:onFrame", "1:onLateFrame", "2:onLateFrame",
                                                "3:onLateFrame"}));
}

TEST_F(Lifecycle, ComponentMadeDuringFrameJoinsNextFrame) {
    auto& o = world->createObject("spawner");
    o.addComponent<Spawner>().journal = &journal;
    // The new object is created and activated within this frame, but gets no frame hook in it, not
    // even onLateFrame, which had yet to run.
    step(); // first frame of the spawner: onFrame spawns
    EXPECT_EQ(take(), (std::vector<std::string>{"late:onCreate", "late:onActivate"}));
    world->tick(0.0f);
    EXPECT_EQ(take(), (std::vector<std::string>{"late:onFirstFrame", "late:onFrame", "late:onLateFrame"}));
}

TEST_F(Lifecycle, DisabledComponentTakesNoFrames) {
    auto& o = world->createObject("a");
    auto& r = recorder(o, "a");
    step();
    take();
    r.setEnabled(false);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:onDeactivate"}));
    // Enabling again brings onActivate but no second onFirstFrame, since the component had its
    // first frame before it was disabled.
    r.setEnabled(true);
    world->tick(0.0f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:onActivate", "a:onFrame", "a:onLateFrame"}));
}

TEST_F(Lifecycle, TimeScaleZeroRunsNoPhysicsStepButFrames) {
    recorder(world->createObject("a"), "a");
    step();
    take();
    GameTimeScale::set(0);
    step(5);
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:onPhysicsStep"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:onFrame"), 5);
    // The 0.02 s come from the single step() before the freeze; the five frozen frames added
    // nothing to game time.
    EXPECT_NEAR(GameTime::time(), 0.02, 1e-6);
}

TEST_F(Lifecycle, SlowFrameRunsAtMostTheStepCap) {
    recorder(world->createObject("a"), "a");
    step();
    take();
    world->tick(10.0f); // clamped to 1/3 s = 16 steps owed, capped
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:onPhysicsStep"), World::kMaxStepsPerFrame);
    // 0.02 s pays for exactly one step. Had the steps beyond the cap been kept, this tick would
    // have run more than one.
    world->tick(0.02f);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:onPhysicsStep"), 1) << "the owed rest was dropped";
}

TEST_F(Lifecycle, FindsActiveOnlyUnlessAsked) {
    auto& a = world->createObject("a");
    a.setTag("coin");
    auto& b = world->createObject("b");
    b.setTag("coin");
    b.addComponent<RecordingComponent>();
    b.setActive(false);
    world->createObject("inB", &b).setTag("coin");  // active itself, under an inactive parent
    world->createObject("inA", &a).setTag("coin");
    // The two are a and inA. b is inactive itself, and inB is hidden by its parent.
    EXPECT_EQ(world->findAllWithTag("coin").size(), 2u);
    EXPECT_EQ(world->countWithTag("coin"), 2) << "the count sees what the list holds";
    // The only recorder sits on the inactive b, so the default search finds nothing and the search
    // that includes inactive objects finds it.
    EXPECT_EQ(world->findFirst<RecordingComponent>(), nullptr);
    EXPECT_NE(world->findFirst<RecordingComponent>(true), nullptr);
    EXPECT_EQ(world->findPath("/b"), &b); // paths find inactive objects too
}

namespace {
/// Switches other objects when it becomes live: activity changes inside activity changes.
class Switcher : public GameComponent {
public:
    // Plain pointers that own nothing: the objects listed must still exist whenever this component
    // is activated.
    std::vector<SceneObject*> off, on;
    void onActivate() override {
        for (auto* o : off) o->setActive(false);
        for (auto* o : on) o->setActive(true);
    }
};
} // namespace

TEST_F(Lifecycle, HooksThatSwitchOtherObjectsLeaveTheOuterChangeWhole) {
    SceneObject& group = world->createObject("group");
    group.setActive(false);
    SceneObject& first = world->createObject("first", &group);
    // The switcher sits on the first child, so its hook changes other objects while "later" is
    // still waiting for its own activation.
    auto& sw = first.addComponent<Switcher>();
    SceneObject& later = world->createObject("later", &group);
    auto& laterRec = recorder(later, "later");
    SceneObject& other = world->createObject("other");
    SceneObject& otherChild = world->createObject("otherChild", &other);
    auto& otherRec = recorder(otherChild, "otherChild");
    SceneObject& hidden = world->createObject("hidden");
    hidden.setActive(false);
    SceneObject& hiddenChild = world->createObject("hiddenChild", &hidden);
    auto& hiddenRec = recorder(hiddenChild, "hiddenChild");
    // Filled while the group is inactive, so the switcher's onActivate has not run yet and sees
    // both lists on its first call.
    sw.off = {&other};
    sw.on = {&hidden};
    take();

    // Twice: the second time reuses the lists the first one grew.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        group.setActive(true);
        EXPECT_TRUE(laterRec.live()) << "the rest of the group still arrives after the hook's own changes";
        EXPECT_FALSE(otherRec.live());
        EXPECT_TRUE(hiddenRec.live());
        EXPECT_TRUE(hiddenChild.activeInScene());
        // Switching the group off does not undo what the switcher did, as it has no onDeactivate.
        // The next two lines put the other objects back, so that the second round starts from the
        // same state.
        group.setActive(false);
        other.setActive(true);
        hidden.setActive(false);
        EXPECT_TRUE(otherRec.live());
        EXPECT_FALSE(laterRec.live());
    }
}

namespace {
/// A scene-wide instance that registers only "when none exists", as the game's do.
class SceneWide : public GameComponent {
public:
    // Shared by the whole process, so the test that uses it empties it at its start and at its
    // end.
    static inline Ref<SceneWide> instance;
    void onCreate() override {
        // Because the first one wins, a handle that still answered for a destroyed object would
        // keep the new scene's instance from registering.
        if (!instance) instance = Ref<SceneWide>(this);
    }
};
} // namespace

TEST_F(Lifecycle, ASceneThatReloadsItselfInsideTheFrameRegistersItsNewInstance) {
    SceneWide::instance.reset();
    // Builds the scene detached. Its onCreate, and with it the registration, runs only when
    // attachScene takes the roots.
    auto makeScene = [&] {
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.push_back(world->createDetached("manager"));
        roots.back()->addComponent<SceneWide>();
        return roots;
    };
    world->beginScene("level", 0);
    world->attachScene(makeScene());
    SceneWide* first = SceneWide::instance.get();
    ASSERT_NE(first, nullptr);
    Ref<SceneObject> oldManager(&first->object());

    // The switch runs at the end of a frame, while the old objects' memory is still held.
    world->requestSceneSwitch([&] {
        world->beginScene("level", 0);
        EXPECT_FALSE(oldManager) << "a destroyed object answered as live during the switch";
        world->attachScene(makeScene());
    });
    step();
    ASSERT_TRUE(SceneWide::instance);
    EXPECT_NE(&SceneWide::instance->object(), oldManager.get());
    // The world's search and the registered handle have to agree on the same new component.
    EXPECT_EQ(world->findFirst<SceneWide>(), SceneWide::instance.get());
    SceneWide::instance.reset();
}

TEST_F(Lifecycle, HandlesEmptyTheMomentADestroyInsideAFrameTakesEffect) {
    struct Destroyer : GameComponent {
        Ref<SceneObject> victim;
        Ref<GameComponent> victimPart;
        bool emptyObject = false, emptyComponent = false;
        void onFrame() override {
            // After the first frame the victim's handle is empty, so the destroys happen once.
            if (!victim) return;
            // One component is destroyed alone on an object that stays, then a whole object. Each
            // handle is read straight after its destroy, within the same hook, and not after the
            // frame has ended.
            world().destroyNow(*victimPart.get());
            emptyComponent = !victimPart;
            world().destroyNow(*victim.get());
            emptyObject = !victim;
        }
    };
    SceneObject& doomed = world->createObject("doomed");
    SceneObject& keeper = world->createObject("keeper");
    auto& part = keeper.addComponent<RecordingComponent>();
    auto& d = world->createObject("destroyer").addComponent<Destroyer>();
    d.victim = Ref<SceneObject>(&doomed);
    // The handle is typed on the base class, so this also covers a reference that does not name
    // the component's exact type.
    d.victimPart = Ref<GameComponent>(&part);
    step();
    EXPECT_TRUE(d.emptyComponent);
    EXPECT_TRUE(d.emptyObject);
}
