#pragma once
#include <functional>

namespace engine {

/// Static game state that outlives a scene (`instance` fields, flags such as a menu's
/// "came back from gameplay") lives in plain static members. Each class that has such state
/// registers a reset here, so that tests can start every case from a fresh game.
class StaticState {
public:
    static void onReset(std::function<void()> reset);
    /// Runs every registered reset, then resets game time.
    static void resetAll();
};

} // namespace engine
