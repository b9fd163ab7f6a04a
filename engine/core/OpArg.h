#pragma once
#include <string>
#include <string_view>

namespace engine {

class GameComponent;
class SceneObject;

/// The argument of an operation called by name: text (parsed to the operation's type)
/// and, for object arguments, the object.
struct OpArg {
    std::string text;
    SceneObject* object = nullptr;
    bool given = false;
    OpArg() = default;
    OpArg(std::string t) : text(std::move(t)), given(true) {}
    OpArg(const char* t) : text(t), given(true) {}
    explicit OpArg(SceneObject* o) : object(o), given(true) {}
};

/// Calls an operation by name on a component inside the guard. Returns false (with one log
/// line) when the class has no such operation or the argument does not parse.
bool callOperation(GameComponent& component, std::string_view op, const OpArg& arg = {});

} // namespace engine
