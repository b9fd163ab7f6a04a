// The frame passes skip components whose class keeps a hook's empty default. These cases
// make sure no hook that a class does override is ever skipped, however the component was
// made, and that changes during a pass still take effect at once.
#include <string>
#include <vector>

#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {

struct Counts {
    int physics = 0, frame = 0, late = 0, gui = 0;
};

class OnlyPhysics : public GameComponent {
public:
    Counts n;
    void onPhysicsStep() override { ++n.physics; }
};
class OnlyFrame : public GameComponent {
public:
    Counts n;
    void onFrame() override { ++n.frame; }
};
class OnlyLate : public GameComponent {
public:
    Counts n;
    void onLateFrame() override { ++n.late; }
};
class OnlyGui : public GameComponent {
public:
    Counts n;
    void onImmediateGui() override { ++n.gui; }
};
/// Inherits its hook from a base between it and GameComponent.
class FrameHeir : public OnlyFrame {};
/// Overrides in private: the engine cannot see it from outside, so it keeps every hook.
class SecretLate : public GameComponent {
public:
    Counts n;

private:
    void onLateFrame() override { ++n.late; }
};

template <class T>
Counts countsOf(GameComponent& c) {
    return static_cast<T&>(c).n;
}

enum class Made { Template, ByName, Copied };

struct PassCase {
    const char* name;
    Made made;
    GameComponent& (*add)(SceneObject&, Made);
    Counts (*counts)(GameComponent&);
    Counts expected; ///< after 10 frames of 0.02 s
};

template <class T>
GameComponent& addAs(SceneObject& o, Made made) {
    if (made == Made::Template) return o.addComponent<T>();
    return *o.addComponent(typeid(T).name());
}

class FramePass : public WorldFixture, public ::testing::WithParamInterface<PassCase> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerComponent<OnlyPhysics>(typeid(OnlyPhysics).name());
        registerComponent<OnlyFrame>(typeid(OnlyFrame).name());
        registerComponent<OnlyLate>(typeid(OnlyLate).name());
        registerComponent<OnlyGui>(typeid(OnlyGui).name());
        registerComponent<FrameHeir, OnlyFrame>(typeid(FrameHeir).name());
        registerComponent<SecretLate>(typeid(SecretLate).name());
    }
};

TEST_P(FramePass, everyOverriddenHookRuns) {
    const PassCase& p = GetParam();
    auto& o = world->createObject("o");
    GameComponent* c = &p.add(o, p.made == Made::Copied ? Made::ByName : p.made);
    if (p.made == Made::Copied) {
        o.setActive(false);
        auto& copy = world->instantiate(o);
        copy.setActive(true);
        c = copy.allComponents().front().get();
    }
    step(10);
    const Counts n = p.counts(*c);
    EXPECT_EQ(n.physics, p.expected.physics);
    EXPECT_EQ(n.frame, p.expected.frame);
    EXPECT_EQ(n.late, p.expected.late);
    EXPECT_EQ(n.gui, p.expected.gui);
}

// The physics step of the first frame runs before the component's onFirstFrame.
constexpr Counts kPhysics{9, 0, 0, 0}, kFrame{0, 10, 0, 0}, kLate{0, 0, 10, 0}, kGui{0, 0, 0, 10};

std::vector<PassCase> passCases() {
    std::vector<PassCase> out;
    for (Made m : {Made::Template, Made::ByName, Made::Copied}) {
        out.push_back({"physics", m, addAs<OnlyPhysics>, countsOf<OnlyPhysics>, kPhysics});
        out.push_back({"frame", m, addAs<OnlyFrame>, countsOf<OnlyFrame>, kFrame});
        out.push_back({"late", m, addAs<OnlyLate>, countsOf<OnlyLate>, kLate});
        out.push_back({"gui", m, addAs<OnlyGui>, countsOf<OnlyGui>, kGui});
        out.push_back({"heir", m, addAs<FrameHeir>, countsOf<OnlyFrame>, kFrame});
        out.push_back({"secret", m, addAs<SecretLate>, countsOf<SecretLate>, kLate});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Hooks, FramePass, ::testing::ValuesIn(passCases()), [](const auto& info) {
    const char* how = info.param.made == Made::Template ? "template" : info.param.made == Made::ByName ? "by_name" : "copied";
    return std::string(info.param.name) + "_" + how;
});

/// Turns another component off during its own onFrame.
class Switcher : public GameComponent {
public:
    GameComponent* target = nullptr;
    SceneObject* doomed = nullptr;
    bool disable = false;
    void onFrame() override {
        if (disable && target) target->setEnabled(false);
        if (doomed) world().destroyNow(*doomed);
        doomed = nullptr;
    }
};

TEST_F(FramePass, aComponentTurnedOffEarlierInThePassIsSkippedAndComesBack) {
    auto& s = world->createObject("switch").addComponent<Switcher>();
    auto& later = world->createObject("later").addComponent<OnlyFrame>();
    step(1);
    EXPECT_EQ(later.n.frame, 1);
    s.target = &later;
    s.disable = true;
    step(1);
    EXPECT_EQ(later.n.frame, 1);
    s.disable = false;
    later.setEnabled(true);
    step(1);
    EXPECT_EQ(later.n.frame, 2);
}

TEST_F(FramePass, aComponentDestroyedEarlierInThePassIsNotCalled) {
    auto& s = world->createObject("switch").addComponent<Switcher>();
    auto& victim = world->createObject("victim");
    victim.addComponent<OnlyFrame>();
    auto& survivor = world->createObject("survivor").addComponent<OnlyLate>();
    step(1);
    s.doomed = &victim; // runs before the victim: creation order
    step(3);            // and the compaction at the end of the frame keeps the others in step
    EXPECT_EQ(survivor.n.late, 4);
    EXPECT_EQ(world->findPath("/victim"), nullptr);
}

} // namespace
