#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/MissingReference.h"

namespace engine {

class GameComponent;
class SceneObject;

/// The one guard around every entry point the engine calls into game code: hooks,
/// operations by name, delayed calls, routine steps, UI bindings, animation events and
/// console calls. A MissingReference (or any other exception) ends that entry point only:
/// one log line names the object, component, operation and what was missing, and the
/// engine goes on with the next entry point.
class Guard {
public:
    template <class F>
    static bool run(GameComponent* component, std::string_view operation, F&& f) {
        try {
            f();
            return true;
        } catch (const MissingReference& e) {
            report(component, operation, "MissingReference", withEmptyFields(component, e.what()));
        } catch (const std::exception& e) {
            report(component, operation, "exception", e.what());
        } catch (...) {
            report(component, operation, "exception", "unknown");
        }
        return false;
    }
    /// The log line: "<kind> in /Path/To/Object <Component>.<operation>: <what>"
    static void report(GameComponent* component, std::string_view operation, std::string_view kind,
                       std::string_view what);
    /// An empty handle's message with the component's reference fields that are empty
    /// ("reference not set (empty: target, enemy)"), so the line names the field to set.
    static std::string withEmptyFields(const GameComponent* component, std::string_view what);
    /// Entry points that failed since the start (for tests and the overlay).
    static int failures();
    static void resetFailures();
};

} // namespace engine
