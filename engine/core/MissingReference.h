#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// Thrown when game code dereferences an empty handle or indexes past a checked array.
/// Game code never catches it: the engine's guard around every entry point does, logs one
/// line and moves on, so the steps already done stay done.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

/// What a step cannot go on without: a handle, a pointer or an asset that must be set.
/// Returns the target; an empty one throws MissingReference("<what> not set"), which ends
/// the step like any missing reference.
template <class P>
decltype(auto) require(const P& p, std::string_view what) {
    if (!p) throw MissingReference(std::string(what) + " not set");
    return *p;
}

} // namespace engine
