#pragma once
#include "combat/air/FlightOnDead.h"

/// The player aircraft's death: the game is over.
class PlayerDead : public FlightOnDead {
public:
    static void describe(engine::ClassBuilder<PlayerDead>& c);

    void OnDead(engine::SceneObject* killer) override;
};
