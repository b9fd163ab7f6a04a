#pragma once
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"

#include "engine/kits/vehicle/MobileDriveControls.h"

/// Hands out the next vehicle of `Players` at a switch zone, in place of the one being
/// driven, with the same pose and motion, so that driving goes on without a pause. One per
/// scene; the zones reach it through `_instance`. The driving controls' weapon is handed
/// over, and the level being played is told (LevelLink::formSwitched), so that its panel,
/// camera and form under control follow the vehicle driven.
class PlayersHandler : public engine::GameComponent {
public:
    static engine::GameStatic<engine::Ref<PlayersHandler>> _instance;
    /// The entry of `Players` the next switch activates. It outlives scenes: a restarted or
    /// another level goes on with the cycle, and the zones' previews read the same value.
    static engine::GameStatic<int> currentplayerindex;

    std::vector<engine::Ref<engine::SceneObject>> Players;
    engine::Ref<engine::MobileDriveControls> Mobilebutton;
    engine::Ref<engine::SceneObject> Effect;

    static void describe(engine::ClassBuilder<PlayersHandler>& c);

    void switchplayer(engine::SceneObject* currentplayer);

    void onCreate() override;

private:
    void advance();
};
