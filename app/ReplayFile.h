#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// What a recorded run holds, and its text form:
///
///     formshift-replay 2                  the format (2: the state hash of eight-byte steps)
///     game 0.1                            the game's version
///     content 89ab01cd23ef4567            hash of every file under content/
///     seed 3                              the random draws' seed
///     fixed-dt 0x1.47ae14p-6              the fixed step (exact, as a hex float)
///     scene LifeGame                      the first scene
///     store {"Cash":["int",1234],...}     the store at the start
///     c 0 press /Canvas/Hud/StartPanel/StartButton     a console line run after N frames
///     e 12 0003000000...                  an input event taken in after N frames (its bytes)
///     h 0 1a2b3c4d 5e6f7a8b ...           state hashes of frames N+1, N+2, ... (32 bits each)
///     r 100 1a2b3c4d ...                  each root object's hash after frame 100 (checkpoints)
///     end 2250                            the run's length in frames
///
/// Times are counted in frames that had run when the thing happened, so a line at 0 ran on
/// the loaded scene before its first frame.
///
/// Reading checks everything a replay would act on: console lines and events each in frame
/// order and no later than the end, every event of a kind the recorder keeps with its key,
/// button, axis and touch in range, and the file a regular file of at most kMaxBytes.
union SDL_Event;

struct ReplayFile {
    static constexpr int kFormat = 2;
    static constexpr const char* kGameVersion = "0.1";
    /// Root hashes are written every this many frames.
    static constexpr uint64_t kCheckpointEvery = 100;
    /// Ten hours of a race at about 0.7 KB a second, with room to spare.
    static constexpr size_t kMaxBytes = size_t(64) << 20;

    struct StoreValue {
        std::string key, type, value; ///< type "int", "float" (value as a hex float) or "string"
    };
    struct Timed {
        uint64_t frame = 0;
        std::string text; ///< the console line, or the event's bytes in hex
        int line = 0;     ///< where it was read (0: not read from a file)
    };
    struct Checkpoint {
        uint64_t frame = 0;
        std::vector<uint32_t> roots;
    };

    std::string game = kGameVersion;
    std::string content;
    uint64_t seed = 0;
    float fixedDt = 0.02f;
    std::string scene;
    std::vector<StoreValue> store;
    std::vector<Timed> console;
    std::vector<Timed> events;
    std::vector<uint32_t> hashes; ///< hashes[i]: after frame i + 1
    std::vector<Checkpoint> checkpoints;
    uint64_t frames = 0;

    /// Reads and checks a file: false with `error` saying what is wrong (truncated, another
    /// version, a bad line and which) when it cannot be played.
    bool read(const std::filesystem::path& file, std::string& error);
    /// As read(), for the file's text already in hand (the fuzz target's entry).
    bool parse(std::string_view text, std::string& error);
    /// The text form (see above).
    std::string text() const;

    /// Whether the recorder keeps events of this SDL type (keys, text, mouse, touches, the
    /// game controller's buttons and axes).
    static bool recordable(uint32_t type);
    /// The event an `e` line holds: its bytes in hex, of a recordable kind, with every field
    /// the game reads in range. False with `why` otherwise.
    static bool decodeEvent(std::string_view hex, SDL_Event& e, std::string& why);

    /// Hash of every regular file under `contentDir` (names and bytes, in name order): a
    /// replay only plays on the content it was recorded with.
    static std::string contentHash(const std::filesystem::path& contentDir);
    /// 64 bits folded to the 32 a file keeps per frame.
    static uint32_t fold(uint64_t h) { return uint32_t(h ^ (h >> 32)); }
};
