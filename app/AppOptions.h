#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineOptions.h"

/// One `--set KEY=TYPE:VALUE` store write, applied after the store is opened.
struct StoreAssignment {
    enum class Type { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// How `formshift` was started (the flags; see usageText()).
struct AppOptions {
    /// The fixed step's bounds: 10,000 frames a second at most (a smaller step rounds towards
    /// nothing, and a wait would never end), one frame a second at least.
    static constexpr double kMinFixedDt = 1e-4, kMaxFixedDt = 1.0;
    /// The largest window: 7680 pixels a side and no more pixels than 7680 x 4320 (each
    /// frame buffer of a larger one takes gigabytes).
    static constexpr int kMaxSide = 7680;
    static constexpr int64_t kMaxPixels = int64_t(7680) * 4320;
    /// A script file is read whole; none comes near this.
    static constexpr size_t kMaxScriptBytes = size_t(16) << 20;
    engine::EngineOptions engine;   ///< headless, offscreen, size, memory, content and data folders
    bool contentGiven = false;      ///< --content given (else found next to the executable)
    std::string scene;              ///< empty: build index 0
    std::optional<uint64_t> frames; ///< stop after this many frames
    std::optional<double> seconds;  ///< stop after this much real time (s; with --fixed-dt: frames x dt)
    std::optional<float> fixedDt;   ///< every frame advances exactly this many real seconds
    std::optional<uint64_t> seed;
    std::vector<StoreAssignment> sets;
    std::string script;
    std::string screenshot;         ///< written after the last frame
    std::optional<int> soak;        ///< loop every scene of the build list this many times
    int soakFrames = 30;            ///< frames each scene runs in a soak loop
    std::string record;             ///< write a replay of this run here
    std::string replay;             ///< play this replay back and check it frame by frame
    bool help = false;
    bool version = false;           ///< --version: print the version and exit
    bool verbose = false;           ///< --verbose: every log line on stderr, not only warnings
};

/// Reads the command line. False with `error` set on an unknown flag, a missing or bad value.
bool parseArgs(int argc, const char* const* argv, AppOptions& out, std::string& error);
/// "KEY=TYPE:VALUE" with TYPE int, float or string.
bool parseStoreAssignment(const std::string& text, StoreAssignment& out, std::string& error);
std::string usageText();
/// "formshift 0.9.0": the name and the version the build was made as (CMakeLists.txt).
std::string versionText();
