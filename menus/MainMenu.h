#pragma once
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameComponent.h"

/// The main menu scene's controller. For now it holds only the process-wide flag the level
/// writes on its way back; the menu's panels come with the menu itself.
class MainMenu : public engine::GameComponent {
public:
    /// True: the menu opens on level selection (coming back from "next"); false: on its
    /// front panel. Not persisted; starts false with the process.
    static bool gameplayback;

    static void describe(engine::ClassBuilder<MainMenu>& c);
};
