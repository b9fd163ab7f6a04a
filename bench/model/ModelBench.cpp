// Model files and skinned characters (Release build):
//
//   bench_model --benchmark_filter=Import    # reading a 20k-triangle skinned model with 3 clips
//   bench_model --benchmark_filter=Pose      # 60 characters of 40 joints: clips + joint matrices
//   bench_model --benchmark_filter=Street    # the render benchmark's street with 60 of them
//
// Pose counts what the CPU does for skinning each frame (the controllers sampling their clips
// into the bones, then each renderer's joint matrices) and its heap allocations per frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/model/SyntheticRig.h"
#include "bench/render/StreetScene.h"
#include "bench/support/AllocationCounter.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/Register.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/model/GltfModel.h"
#include "engine/model/Register.h"
#include "engine/render/Register.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

using namespace engine;

/// A content folder holding the synthetic rigs, with the model loaders registered.
const std::filesystem::path& benchContent() {
    static const std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() / ("formshift-bench-model-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "models");
        for (auto [name, tris] : {std::pair{"rig40.glb", 4000}, std::pair{"rig40x20k.glb", 20000}}) {
            const auto bytes = bench::syntheticRig(40, tris);
            std::ofstream(dir / "models" / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        registerRenderComponents();
        registerAnimComponents();
        registerModelComponents();
        Log::setEcho(false);
        return dir;
    }();
    return root;
}

/// `count` copies of a model in a row of rows, each playing "run" from its own point.
std::vector<SkinnedMeshRenderer*> spawn(World& world, const std::string& model, int count, Vec3 origin, float spacing) {
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>(model, error);
    std::vector<SkinnedMeshRenderer*> out;
    if (!tmpl) return out;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = world.instantiate(*tmpl);
        o.setPosition(origin + Vec3(float(i % 10) * spacing - 4.5f * spacing, 0, float(i / 10) * spacing * 1.5f));
        o.setEulerAngles({0, 180, 0});
        if (auto* a = o.component<AnimationController>()) a->play("run", -1, float(i) / float(count));
    }
    return world.findAll<SkinnedMeshRenderer>();
}

void BM_Import20kSkinned3Clips(benchmark::State& state) {
    const auto bytes = bench::syntheticRig(40, 20000);
    size_t triangles = 0;
    for (auto _ : state) {
        std::string error;
        auto m = GltfModel::fromMemory(bytes, true, "models/bench.glb", ".", error);
        if (!m) {
            state.SkipWithError(error.c_str());
            return;
        }
        triangles = m->triangleCount();
        benchmark::DoNotOptimize(m);
    }
    state.counters["triangles"] = double(triangles);
    state.counters["clips"] = 3;
}

void BM_Pose60Characters40Joints(benchmark::State& state) {
    AssetCache::setContentRoot(benchContent());
    World world;
    auto renderers = spawn(world, "models/rig40.glb", 60, Vec3(0), 1.5f);
    if (renderers.size() != 60) {
        state.SkipWithError("the rig did not load");
        return;
    }
    for (int i = 0; i < 5; ++i) { // sizes every buffer: the first pose looks up the skin and sizes the joint arrays
        world.tick(1.0f / 60);
        for (SkinnedMeshRenderer* r : renderers) r->updatePose();
    }
    uint64_t tickAllocations = 0, poseAllocations = 0, frames = 0;
    for (auto _ : state) {
        bench::AllocationScope tick;
        world.tick(1.0f / 60); // the controllers sample their clips into the bones
        tickAllocations += tick.count();
        bench::AllocationScope pose;
        for (SkinnedMeshRenderer* r : renderers) r->updatePose();
        poseAllocations += pose.count();
        ++frames;
    }
    state.counters["joints"] = double(renderers[0]->bones.size());
    state.counters["allocs_per_frame"] = double(tickAllocations + poseAllocations) / double(frames ? frames : 1);
    state.counters["pose_allocs"] = double(poseAllocations) / double(frames ? frames : 1);
}

void street(benchmark::State& state, const std::string& model, bool rigid = false) {
    if (!bench::sharedWindow()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    AssetCache::setContentRoot(model.rfind("models/rig", 0) == 0 ? benchContent() : std::filesystem::path(FORMSHIFT_CONTENT_DIR));
    if (model.rfind("models/rig", 0) != 0) benchContent(); // the loaders
    bench::LevelScene scene(false, true, 12);
    const auto renderers = spawn(scene.world, model, 60, Vec3(0, 0, -45), 1.6f);
    if (renderers.size() != 60) {
        state.SkipWithError("the model did not load");
        return;
    }
    if (rigid) // the same meshes unskinned, at the characters' places: what the skinning costs
        for (SkinnedMeshRenderer* r : renderers) {
            auto& m = r->object().parent()->addComponent<MeshRenderer>();
            m.mesh = r->mesh;
            m.material = r->material;
            r->setEnabled(false);
        }
    // Shader builds, uploads, and the renderer's kept lists grown to their size.
    for (int i = 0; i < 10; ++i) scene.world.tick(1.0f / 60);
    glFinish();
    RenderSystem::Stats sum;
    double submitSeconds = 0;
    uint64_t allocations = 0;
    bench::setAllocationTrace(std::getenv("FORMSHIFT_ALLOC_TRACE") != nullptr); // under a debugger: who allocates
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench::AllocationScope frame;
        scene.world.tick(1.0f / 60);
        scene.render->present();
        allocations += frame.count();
        submitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        glFinish();
        sum.drawCalls += scene.render->stats().drawCalls;
        sum.stateChanges += scene.render->stats().stateChanges;
    }
    bench::setAllocationTrace(false);
    const double n = double(state.iterations());
    state.counters["draws"] = double(sum.drawCalls) / n;
    state.counters["binds"] = double(sum.stateChanges) / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    // The calling thread's part: the frame's logic and every GL call, before it waits for
    // the raster threads' pixels.
    state.counters["submit_ms"] = submitSeconds * 1000 / n;
    state.counters["allocs_per_frame"] = double(allocations) / n;
    // FORMSHIFT_BENCH_SHOT=DIR keeps the last frame of each case as DIR/street-<model>.png, to see
    // that a faster frame still looks the same.
    if (const char* dir = std::getenv("FORMSHIFT_BENCH_SHOT")) {
        std::string error;
        const std::string stem = std::filesystem::path(model).stem().string();
        const std::string file = std::string(dir) + "/street-" + stem + (rigid ? "-unskinned" : "") + ".png";
        if (!scene.render->screenshot(file, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
}

void BM_Street2000With60Rigs40Joints(benchmark::State& s) { street(s, "models/rig40.glb"); }
void BM_Street2000With60Robots(benchmark::State& s) { street(s, "models/robot.glb"); }
void BM_Street2000With60RobotsUnskinned(benchmark::State& s) { street(s, "models/robot.glb", true); }

BENCHMARK(BM_Import20kSkinned3Clips)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Pose60Characters40Joints)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_Street2000With60Rigs40Joints)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Street2000With60Robots)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Street2000With60RobotsUnskinned)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

BENCHMARK_MAIN();
