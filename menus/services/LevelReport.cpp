/*
 * Holds the current level report as an owner handle plus a plain pointer, and live() gives out the
 * pointer only while both are set.
 */
#include "menus/services/LevelReport.h"

#include "engine/core/GameComponent.h"
#include "engine/core/MissingReference.h"
#include "engine/core/StaticState.h"

namespace {
engine::Ref<engine::GameComponent> g_owner;
LevelReport* g_report = nullptr;

// The bool exists so that its initialiser registers the reset callback during static
// initialisation.
const bool registered = [] {
    engine::StaticState::onReset([] {
        g_owner.reset();
        g_report = nullptr;
    });
    return true;
}();
} // namespace

LevelReport& LevelReport::live() {
    if (!g_owner || !g_report) throw engine::MissingReference("no level is being played");
    return *g_report;
}

bool LevelReport::isLive() { return g_owner && g_report; }

void LevelReport::becomeLive(engine::GameComponent& self, LevelReport& report) {
    g_owner = engine::Ref<engine::GameComponent>(self);
    g_report = &report;
}
