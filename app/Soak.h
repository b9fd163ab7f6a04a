#pragma once
#include <cstdio>

class Platform;
namespace engine {
class World;
}

/// How a soak run goes: every scene of the build list is loaded `loops` times, running
/// `framesPerScene` frames of `dt` seconds each time.
struct SoakPlan {
    int loops = 30;
    int framesPerScene = 30;
    float dt = 0.02f;
    /// Loops before the counts and the memory are taken as the baseline.
    int warmupLoops = 2;
    /// The mean resident memory of the last tenth of the loops may be this far above that of
    /// the first tenth after the warm-up (0.02 = 2 %); negative: not judged.
    double memoryTolerance = 0.02;
};

/// Loads every scene of the build list again and again, as a player restarting levels for
/// hours would, and prints per loop and scene the counts the debug overlay shows (objects,
/// components, delayed calls, routines, bodies, textures, GPU meshes, voices ...) and the
/// memory (`memoryInUse`). After the warm-up every reload of a scene must bring back
/// the same counts, and the memory must stay within the tolerance of its early level. Returns
/// 0 when both hold, else 1 with a line saying what grew. Random draws are seeded the same
/// way before each load, so the counts of a loop do not depend on the ones before it.
int runSoak(engine::World& world, Platform& platform, const SoakPlan& plan, std::FILE* out);

/// The process's resident memory in bytes (0 where it cannot be read).
long long residentBytes();
/// What the soak judges: the resident memory, or in a sanitizer build (whose quarantine
/// keeps freed blocks resident on purpose) the heap's live bytes.
long long memoryInUse();
#if defined(__SANITIZE_ADDRESS__)
inline constexpr const char* kMemoryName = "heap in use";
#else
inline constexpr const char* kMemoryName = "resident memory";
#endif
