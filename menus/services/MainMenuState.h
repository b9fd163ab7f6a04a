#pragma once
#include "engine/core/GameStatic.h"

/// The main menu's state that outlives its scene. MainMenu owns it (MainMenu derives from
/// it, so the menu reads MainMenu::gameplayback); it stands here, in the shared layer, so
/// that the level and the bonus race set it on their way back without the menu's components.
struct MainMenuState {
    /// True: the menu opens on level selection (coming back from "next"); false: on its
    /// front panel. Not persisted; starts false with the process and at every test reset.
    static engine::GameStatic<bool> gameplayback;
};
