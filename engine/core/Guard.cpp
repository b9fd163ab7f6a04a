/*
 * Turns a failure caught by Guard::run into one log line and a count. For an empty handle's
 * message, withEmptyFields first extends the text from the component's class description, and
 * report then builds and writes the line.
 */
#include "engine/core/Guard.h"

#include "engine/core/GameComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {
int g_failures = 0;
}

void Guard::report(GameComponent* c, std::string_view op, std::string_view kind, std::string_view what) {
    ++g_failures;
    std::string line(kind);
    line += " in ";
    // Without a component the line goes straight to the operation, as in "exception in load:
    // unknown".
    if (c) {
        line += c->object().path();
        line += ' ';
        line += c->className();
        line += '.';
    }
    line += op;
    line += ": ";
    line += what;
    Log::write(line);
}

std::string Guard::withEmptyFields(const GameComponent* c, std::string_view what) {
    std::string out(what);
    // Only the handles' own messages: require() and checked arrays already name what is missing.
    if (!c || !c->classInfo() || (what != "reference not set" && what != "referenced object was destroyed")) return out;
    std::string empty;
    for (const FieldInfo* f : c->classInfo()->allFields()) {
        // rfind from position 0 matches only a type name that starts with "ref<"; a field counts
        // as empty when it encodes to JSON null.
        if (f->typeName.rfind("ref<", 0) != 0 || !f->encode(*c).is_null()) continue;
        empty += empty.empty() ? "" : ", ";
        empty += f->name;
    }
    if (!empty.empty()) out += " (empty: " + empty + ")";
    return out;
}

int Guard::failures() { return g_failures; }
void Guard::resetFailures() { g_failures = 0; }

} // namespace engine
