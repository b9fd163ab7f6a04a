#pragma once
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameComponent.h"
#include "menus/services/MainMenuState.h"

/// The main menu scene's controller. For now it holds only the process-wide flag the level
/// writes on its way back (gameplayback, kept in the shared layer); the menu's panels come
/// with the menu itself.
class MainMenu : public engine::GameComponent, public MainMenuState {
public:
    static void describe(engine::ClassBuilder<MainMenu>& c);
};
