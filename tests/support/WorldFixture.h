#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"

namespace testsupport {

/// A fresh world per test with a hand-driven clock: step(n) runs n frames of `dt` real
/// seconds; simulate(s) runs frames of 0.02 s until s seconds of real time have passed.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::StaticState::resetAll();
        engine::Log::setEcho(false);
        engine::Log::clear();
        engine::Guard::resetFailures();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        engine::Log::setEcho(true);
    }
    void step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) world->tick(dt);
    }
    void simulate(float seconds, float dt = 0.02f) {
        const int frames = int(seconds / dt + 0.5f);
        step(frames, dt);
    }
    std::unique_ptr<engine::World> world;
};

/// Records every hook it receives as "name:hook" into a shared list.
class RecordingComponent : public engine::GameComponent {
public:
    std::string label = "c";
    std::vector<std::string>* journal = nullptr;
    void onCreate() override { note("onCreate"); }
    void onActivate() override { note("onActivate"); }
    void onDeactivate() override { note("onDeactivate"); }
    void onFirstFrame() override { note("onFirstFrame"); }
    void onFrame() override { note("onFrame"); }
    void onLateFrame() override { note("onLateFrame"); }
    void onPhysicsStep() override { note("onPhysicsStep"); }
    void onDestroy() override { note("onDestroy"); }
    void note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
};

} // namespace testsupport
