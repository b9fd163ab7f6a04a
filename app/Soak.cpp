#include "app/Soak.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (long long)sysconf(_SC_PAGESIZE);
}

int runSoak(engine::World& world, Platform& platform, const SoakPlan& plan, std::FILE* out) {
    using engine::SceneLoader;
    const std::vector<std::string> scenes = SceneLoader::sceneNames();
    if (scenes.empty()) {
        std::fprintf(out, "soak: the build list names no scene\n");
        return 1;
    }
    std::map<std::string, engine::ResourceCounts> baseline;
    long long baselineMemory = 0, lastMemory = 0;
    int status = 0;
    for (int loop = 1; loop <= plan.loops; ++loop) {
        for (const auto& scene : scenes) {
            engine::Random::seed(1);
            std::string error;
            if (!SceneLoader::loadNow(world, scene, error)) {
                std::fprintf(out, "soak: loop %d: cannot load %s: %s\n", loop, scene.c_str(), error.c_str());
                return 1;
            }
            for (int f = 0; f < plan.framesPerScene; ++f) {
                platform.processEvents(world);
                world.tick(plan.dt);
                platform.endFrame(world);
            }
            const engine::ResourceCounts counts = world.resourceCounts();
            std::string line;
            for (const auto& [name, n] : counts) line += "  " + name + " " + std::to_string(n);
            std::fprintf(out, "soak loop %d %s:%s\n", loop, scene.c_str(), line.c_str());
            if (loop == plan.warmupLoops) {
                baseline[scene] = counts;
            } else if (loop > plan.warmupLoops && status == 0) {
                const auto& base = baseline[scene];
                for (size_t i = 0; i < counts.size(); ++i) {
                    const bool same = i < base.size() && base[i] == counts[i];
                    if (!same) {
                        std::fprintf(out, "soak: %s: %s is %zu after reload %d, was %zu after reload %d\n",
                                     scene.c_str(), counts[i].first.c_str(), counts[i].second, loop,
                                     i < base.size() ? base[i].second : size_t(0), plan.warmupLoops);
                        status = 1;
                        break;
                    }
                }
            }
        }
        lastMemory = residentBytes();
        if (loop == plan.warmupLoops) baselineMemory = lastMemory;
        std::fprintf(out, "soak loop %d: resident %.1f MB\n", loop, double(lastMemory) / (1024.0 * 1024.0));
        std::fflush(out);
    }
    if (plan.memoryTolerance >= 0 && baselineMemory > 0 && plan.loops > plan.warmupLoops) {
        const double growth = double(lastMemory - baselineMemory) / double(baselineMemory);
        std::fprintf(out, "soak: resident memory %.1f MB after loop %d, %.1f MB at the end (%+.2f %%)\n",
                     double(baselineMemory) / (1024.0 * 1024.0), plan.warmupLoops,
                     double(lastMemory) / (1024.0 * 1024.0), growth * 100.0);
        if (growth > plan.memoryTolerance) {
            std::fprintf(out, "soak: resident memory grew more than %.1f %%\n", plan.memoryTolerance * 100.0);
            status = 1;
        }
    } else if (plan.memoryTolerance < 0) {
        std::fprintf(out, "soak: memory not judged in this build\n");
    }
    std::fprintf(out, "soak: %s\n", status == 0 ? "flat" : "grows");
    return status;
}
