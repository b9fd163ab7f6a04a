#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// Thrown when game code dereferences an empty handle or indexes past a checked array.
/// Game code never catches it: the engine's guard around every entry point does, logs one
/// line and moves on, so the steps already done stay done.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

} // namespace engine
