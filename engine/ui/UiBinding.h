#pragma once
#include <string>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// A UI event's call into game code: the operation `operation` of the first component of
/// class `component` on `target`, with `argument` (empty for none). Scene data writes it as
/// {"target": "#id", "component": "mygamemanager", "operation": "Startmission", "argument": ""}.
struct UiBinding {
    Ref<SceneObject> target;
    std::string component;
    std::string operation;
    std::string argument;

    /// Calls it inside the guard. A missing target or component, or an unknown operation,
    /// is one log line; returns whether the operation ran.
    bool invoke() const;
    /// Same, with an argument that replaces `argument` (a slider's value).
    bool invoke(const std::string& argumentOverride) const;

    static void describe(StructBuilder<UiBinding>& d);
};

/// Runs every binding in order; one failing does not stop the next.
void invokeAll(const std::vector<UiBinding>& bindings);
void invokeAll(const std::vector<UiBinding>& bindings, const std::string& argumentOverride);

} // namespace engine
