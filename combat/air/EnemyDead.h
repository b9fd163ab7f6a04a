#pragma once
#include "combat/air/FlightOnDead.h"

/// An enemy aircraft's death: when the player shot it down, the score gains `ScoreAdd`.
class EnemyDead : public FlightOnDead {
public:
    int ScoreAdd = 0;

    static void describe(engine::ClassBuilder<EnemyDead>& c);

    void OnDead(engine::SceneObject* killer) override;
};
