#include "menus/services/MainMenuState.h"

#include "engine/core/StaticState.h"

bool MainMenuState::gameplayback = false;

namespace {
const bool registered = [] {
    engine::StaticState::onReset([] { MainMenuState::gameplayback = false; });
    return true;
}();
} // namespace
