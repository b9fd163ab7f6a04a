// A steady gameplay frame of moving parts: 500 animated models of 10 bones each (a looping
// clip with a rotation track per bone, a position track on the root and one event) and
// 200 running tweens. Reports the cost of one frame and the heap allocations it makes
// (the aim: none once the frame is steady).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/FrameLoop.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/Register.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Reflection.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/kits/Register.h"
#include "engine/kits/tween/TweenService.h"

namespace {

constexpr int kBones = 10;

/// The clip's event target: counts footsteps.
class Footsteps : public engine::GameComponent {
public:
    int steps = 0;
    void Step() { ++steps; }
    static void describe(engine::ClassBuilder<Footsteps>& c) { c.op("Step", &Footsteps::Step); }
};

std::shared_ptr<engine::AnimationControllerAsset> makeController() {
    nlohmann::json tracks = nlohmann::json::array();
    std::string path;
    for (int b = 0; b < kBones; ++b) {
        path += (b ? "/" : "") + ("B" + std::to_string(b));
        tracks.push_back({{"path", path}, {"property", "rotation"},
                          {"keys", {{0, 0, 0, 0}, {0.5, 10 + b, 0, 5}, {1, 0, 0, 0}}}});
    }
    tracks.push_back({{"path", "B0"}, {"property", "position"}, {"keys", {{0, 0, 0, 0}, {0.5, 0, 0.1, 0}, {1, 0, 0, 0}}}});
    nlohmann::json doc = {
        {"parameters", {{{"name", "fast"}, {"type", "bool"}}}},
        {"clips", {{"walk", {{"length", 1.0}, {"loop", true}, {"tracks", tracks},
                             {"events", {{{"time", 0.5}, {"operation", "Step"}}}}}}}},
        {"layers", {{{"name", "Base"}, {"default", "walk"},
                     {"states", {{{"name", "walk"}, {"clip", "walk"}}, {{"name", "run"}, {"clip", "walk"}, {"speed", 2}}}},
                     {"transitions", {{{"from", "walk"}, {"to", "run"}, {"conditions", {{{"parameter", "fast"}}}}}}}}}}};
    std::string err;
    return engine::AnimationControllerAsset::fromJson(doc, "bench/walk.json", err);
}

void B_AnimatedFrame(benchmark::State& state) {
    engine::StaticState::resetAll();
    engine::Log::setEcho(false);
    engine::registerAnimComponents();
    engine::registerComponent<Footsteps>("Footsteps");
    auto world = std::make_unique<engine::World>();
    engine::installKits(*world, engine::EngineOptions{});
    auto controller = makeController();
    const int models = int(state.range(0));
    const int tweens = int(state.range(1));
    for (int m = 0; m < models; ++m) {
        auto& root = world->createObject("Model" + std::to_string(m));
        root.setPosition(engine::Vec3(m % 25, 0, m / 25));
        engine::SceneObject* parent = &root;
        for (int b = 0; b < kBones; ++b) parent = &world->createObject("B" + std::to_string(b), parent);
        root.addComponent<Footsteps>();
        auto& anim = root.addComponent<engine::AnimationController>();
        anim.controller = controller;
        anim.play("walk", 0, float(m % 10) / 10.0f);
    }
    for (int t = 0; t < tweens; ++t) {
        auto& o = world->createObject("Tweened" + std::to_string(t));
        // Long enough to run through the whole measurement.
        engine::TweenService::moveLocalY(o, 5.0f, 1e6f).setEase(engine::Ease::InOutSine);
        engine::TweenService::rotateAdd(o, engine::Vec3(0, 3600, 0), 1e6f);
    }
    for (int i = 0; i < 120; ++i) world->tick(1.0f / 60.0f); // past first frames and first events
    bench::tickFrames(state, *world);
    state.counters["bones_per_frame"] = double(models * kBones);
    state.counters["tweens"] = double(engine::TweenService::activeCount());
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_AnimatedFrame)->Args({500, 100})->Args({100, 0})->Unit(benchmark::kMicrosecond);

} // namespace
