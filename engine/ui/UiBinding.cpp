/*
 * Runs operations on components named by data. Each call looks up the target and its component
 * afresh, logs and returns false if either is missing, and otherwise hands the operation name to
 * callOperation(). invokeAll() does this for a list and ignores the results, so a failed binding
 * does not hold up the next.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/GameComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/StructBuilder.h"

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
    // An empty argument calls the operation without one. That also holds for an empty override,
    // which does not fall back to the binding's own argument.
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

// The check returns a message for an empty operation name and null when there is nothing to
// report.
void UiBinding::describe(StructBuilder<UiBinding>& d) {
    // Arguments are typed by hand in data: 2 and true mean "2" and "true".
    d.name("binding")
        .field(FIELD(target))
        .field(FIELD(component), ScalarText{})
        .field(FIELD(operation), ScalarText{})
        .field(FIELD(argument), ScalarText{})
        .check([](const UiBinding& b) { return b.operation.empty() ? "binding without an operation" : nullptr; });
}

} // namespace engine
