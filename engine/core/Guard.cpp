/*
 * Counts each failed entry point and writes one log line saying where it failed.
 */
#include "engine/core/Guard.h"

#include "engine/core/GameComponent.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
int g_failures = 0;
}

void Guard::report(GameComponent* c, std::string_view op, std::string_view kind, std::string_view what) {
    ++g_failures;
    std::string line(kind);
    line += " in ";
    // Without a component the place is left out, as in "exception in onFrame: unknown".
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

int Guard::failures() { return g_failures; }
void Guard::resetFailures() { g_failures = 0; }

} // namespace engine
