#pragma once
#include "engine/core/GameComponent.h"

namespace engine {
class AircraftController;
class TargetIndicator;
} // namespace engine

/// The player's aircraft: its controller and target indicator, and the cockpit views the
/// indicator holds, handed to the flight camera at the first frame so that the player can
/// switch to them.
class PlayerManager : public engine::GameComponent {
public:
    engine::Ref<engine::AircraftController> PlayerControl;
    engine::Ref<engine::TargetIndicator> Indicate;

    static void describe(engine::ClassBuilder<PlayerManager>& c);

    void onCreate() override;
    void onFirstFrame() override;
};
