/*
 * Gives the static menu flag its one definition, initially false.
 */
#include "menus/services/MainMenuState.h"

engine::GameStatic<bool> MainMenuState::gameplayback{false};
