// B5: load and instantiate a scene file of M objects (name, transform, one component).
// Reports microseconds per object loaded.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Register.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
// The field names given to describe are the keys writeScene puts under "fields", so a rename has
// to be made in both places.
class Spinner : public engine::GameComponent {
public:
    float speed = 0;
    engine::Vec3 axis{0, 1, 0};
    static void describe(engine::ClassBuilder<Spinner>& c) { c.field("speed", &Spinner::speed).field("axis", &Spinner::axis); }
};

// The folder is the same on each run, so an older file for the same m is overwritten. Returns the
// folder to use as content root, not the file's path.
std::filesystem::path writeScene(int m) {
    const auto root = std::filesystem::temp_directory_path() / "formshift-bench-content";
    std::filesystem::create_directories(root / "scenes");
    const auto file = root / "scenes" / ("m" + std::to_string(m) + ".json");
    std::ofstream out(file);
    out << "{\"scene\": \"bench\", \"objects\": [";
    for (int i = 0; i < m; ++i) {
        // Values vary with i: object 365 gets position (365, 0, 1), rotation 5 and speed 5.
        out << (i ? "," : "") << "{\"name\": \"o" << i << "\", \"position\": [" << i << ", 0, " << (i % 7)
            << "], \"rotation\": [0, " << (i % 360) << ", 0], \"components\": [{\"type\": \"Spinner\", \"fields\": "
            << "{\"speed\": " << (i % 10) << ", \"axis\": [0, 1, 0]}}]}";
    }
    out << "]}";
    // The stream's destructor flushes and closes the file here, before the benchmark loads it.
    return root;
}

void B5_LoadScene(benchmark::State& state) {
    const int m = int(state.range(0));
    const auto root = writeScene(m);
    engine::Log::setEcho(false);
    engine::AssetCache::setContentRoot(root);
    engine::registerContentComponents();
    engine::registerComponent<Spinner>("Spinner");
    // Relative to the content root set above, and must match the name writeScene builds.
    const std::string path = "scenes/m" + std::to_string(m) + ".json";
    for (auto _ : state) {
        // Building the empty world is kept out of the measured time.
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        state.ResumeTiming();
        std::string error;
        if (!engine::SceneLoader::loadFileNow(*world, path, error)) state.SkipWithError(error.c_str());
        state.PauseTiming(); // the world's teardown is not part of the load
        world.reset();
        state.ResumeTiming();
    }
    // The rate is m * 1e-6 * iterations / seconds, then inverted: 1000 objects in 5 ms give 0.001
    // / 0.005 = 0.2, reported as 5.
    state.counters["us_per_object"] =
        benchmark::Counter(double(m) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(B5_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
