#include "engine/ui/UiBinding.h"

#include "engine/core/GameComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {
bool call(const UiBinding& b, const std::string& argument) {
    SceneObject* target = b.target.get();
    if (!target) {
        Log::write("UiBinding " + b.component + "." + b.operation + ": target missing");
        return false;
    }
    GameComponent* c = target->componentByClass(b.component);
    if (!c) {
        Log::write("UiBinding " + b.component + "." + b.operation + ": " + target->path() + " has no " +
                   b.component);
        return false;
    }
    return argument.empty() ? callOperation(*c, b.operation) : callOperation(*c, b.operation, OpArg(argument));
}
} // namespace

bool UiBinding::invoke() const { return call(*this, argument); }
bool UiBinding::invoke(const std::string& argumentOverride) const { return call(*this, argumentOverride); }

void invokeAll(const std::vector<UiBinding>& bindings) {
    const auto copy = bindings; // a binding may change the list it came from
    for (const auto& b : copy) b.invoke();
}
void invokeAll(const std::vector<UiBinding>& bindings, const std::string& argumentOverride) {
    const auto copy = bindings;
    for (const auto& b : copy) b.invoke(argumentOverride);
}

bool FieldTraits<UiBinding>::decode(const Json& j, UiBinding& v, DecodeContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected a binding {\"target\", \"component\", \"operation\", \"argument\"}, found " +
                  detail::describe(j));
        return false;
    }
    UiBinding out;
    bool ok = true;
    if (j.contains("target")) ok = FieldTraits<Ref<SceneObject>>::decode(j["target"], out.target, ctx);
    auto str = [&](const char* key, std::string& dst) {
        if (!j.contains(key) || j[key].is_null()) return;
        if (j[key].is_string()) dst = j[key].get<std::string>();
        else if (j[key].is_number() || j[key].is_boolean()) dst = j[key].dump();
        else { ctx.error(std::string("binding ") + key + ": expected a string"); ok = false; }
    };
    str("component", out.component);
    str("operation", out.operation);
    str("argument", out.argument);
    if (out.operation.empty()) { ctx.error("binding without an operation"); ok = false; }
    v = std::move(out);
    return ok;
}

Json FieldTraits<UiBinding>::encode(const UiBinding& v) {
    return Json{{"target", FieldTraits<Ref<SceneObject>>::encode(v.target)},
                {"component", v.component},
                {"operation", v.operation},
                {"argument", v.argument}};
}

} // namespace engine
