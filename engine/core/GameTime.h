#pragma once
#include <cstdint>

namespace engine {

/// Game time of the running world. The world writes it once per frame; everything reads it.
/// Frame time is the clamped real delta times the time scale; the game clock sums it.
class GameTime {
public:
    static constexpr float kFixedStep = 0.02f;   ///< physics step (s of game time)
    static constexpr float kMaxFrameDelta = 1.0f / 3.0f; ///< real delta clamp (s)

    static float scale() { return scale_; }
    /// The global multiplier of game time; 0 freezes physics, timers, delayed calls and waits.
    /// Negative and non-finite values are refused (they would run time backwards).
    static void setScale(float s);

    static float frameTime() { return frameTime_; }          ///< scaled delta of this frame (s)
    static float unscaledFrameTime() { return unscaledFrameTime_; } ///< clamped real delta (s)
    static double time() { return time_; }                   ///< game clock (s)
    static double realTime() { return realTime_; }           ///< unscaled seconds since start
    static uint64_t frameCount() { return frameCount_; }
    static float fixedStep() { return kFixedStep; }

    /// Back to the state of a fresh start (tests, new worlds).
    static void reset();

private:
    friend class World;
    static float scale_;
    static float frameTime_;
    static float unscaledFrameTime_;
    static double time_;
    static double realTime_;
    static uint64_t frameCount_;
};

/// The game's name for the global time multiplier.
struct GameTimeScale {
    static float get() { return GameTime::scale(); }
    static void set(float s) { GameTime::setScale(s); }
};

} // namespace engine
