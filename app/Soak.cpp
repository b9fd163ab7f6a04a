#include "app/Soak.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator statistics (declared here: GCC ships no header for them).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

long long memoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's quarantine holds freed blocks on purpose, so the resident size says
    // little; the heap's live bytes say what the game still holds.
    return (long long)__sanitizer_get_current_allocated_bytes();
#else
    return residentBytes();
#endif
}

long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    // statm counts in pages, total size first and resident size second: 25600 resident pages of
    // 4096 bytes are 104857600 bytes, or 100 MB.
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
    std::vector<long long> memory; ///< resident bytes after each loop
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
        memory.push_back(memoryInUse());
        std::fprintf(out, "soak loop %d: %s %.1f MB\n", loop, kMemoryName, double(memory.back()) / (1024.0 * 1024.0));
        std::fflush(out);
    }
    // Software GL and the allocator's arenas make single readings swing by a few per cent;
    // the mean of the first tenth of the loops after the warm-up against that of the last
    // tenth shows a trend without the noise.
    // Fewer than ten judged loops give windows of one reading, which is all noise: such short
    // runs judge the counts only.
    const size_t judged = memory.size() > size_t(plan.warmupLoops) ? memory.size() - size_t(plan.warmupLoops) : 0;
    constexpr size_t kLoopsToJudgeMemory = 10;
    if (plan.memoryTolerance >= 0 && judged < kLoopsToJudgeMemory) {
        std::fprintf(out, "soak: memory not judged over %zu loops (it takes %zu after the warm-up)\n", judged,
                     kLoopsToJudgeMemory);
    } else if (plan.memoryTolerance >= 0) {
        const size_t window = std::max<size_t>(1, judged / 10);
        double early = 0, late = 0;
        for (size_t i = 0; i < window; ++i) {
            early += double(memory[size_t(plan.warmupLoops) + i]);
            late += double(memory[memory.size() - 1 - i]);
        }
        early /= double(window);
        late /= double(window);
        const double growth = early > 0 ? (late - early) / early : 0;
        std::fprintf(out, "soak: %s %.1f MB over loops %d-%zu, %.1f MB over the last %zu (%+.2f %%)\n", kMemoryName,
                     early / (1024.0 * 1024.0), plan.warmupLoops + 1, size_t(plan.warmupLoops) + window,
                     late / (1024.0 * 1024.0), window, growth * 100.0);
        if (growth > plan.memoryTolerance) {
            std::fprintf(out, "soak: %s grew more than %.1f %%\n", kMemoryName, plan.memoryTolerance * 100.0);
            status = 1;
        }
    } else if (plan.memoryTolerance < 0) {
        std::fprintf(out, "soak: memory not judged in this build\n");
    }
    std::fprintf(out, "soak: %s\n", status == 0 ? "flat" : "grows");
    return status;
}
