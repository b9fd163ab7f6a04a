#pragma once
#include "engine/core/GameComponent.h"

/// Gives a panel its own sound: opening the panel silences the game's background sound
/// object and starts the panel's AudioPlayer, if it has one.
class panelsound : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> gamesound; ///< may be missing

    static void describe(engine::ClassBuilder<panelsound>& c);
    void onActivate() override;
};
