/*
 * Keeps a list of reset callbacks and runs them in the order they were registered, then resets
 * game time.
 */
#include "engine/core/StaticState.h"

#include <vector>

#include "engine/core/GameTime.h"

namespace engine {
namespace {
std::vector<std::function<void()>>& resets() {
    // Built on first use, so registering during static initialisation works.
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

void StaticState::onReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void StaticState::resetAll() {
    for (auto& r : resets()) r();
    GameTime::reset();
}

} // namespace engine
