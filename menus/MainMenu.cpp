#include "menus/MainMenu.h"

#include "engine/core/StaticState.h"

bool MainMenu::gameplayback = false;

namespace {
const bool registered = [] {
    engine::StaticState::onReset([] { MainMenu::gameplayback = false; });
    return true;
}();
} // namespace

void MainMenu::describe(engine::ClassBuilder<MainMenu>& c) {}
