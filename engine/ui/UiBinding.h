#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/FieldTraits.h"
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
};

/// Runs every binding in order; one failing does not stop the next.
void invokeAll(const std::vector<UiBinding>& bindings);
void invokeAll(const std::vector<UiBinding>& bindings, const std::string& argumentOverride);

template <>
struct FieldTraits<UiBinding> {
    static std::string name() { return "binding"; }
    static bool decode(const Json& j, UiBinding& v, DecodeContext& ctx);
    static Json encode(const UiBinding& v);
    static void copy(const UiBinding& from, UiBinding& to, const RemapFn& remap) {
        to = from;
        FieldTraits<Ref<SceneObject>>::copy(from.target, to.target, remap);
    }
};

} // namespace engine
