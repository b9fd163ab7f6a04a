#pragma once
#include "engine/core/GameComponent.h"

/// Marks the middle of the battle area for the platforms and the inspector; `FixedFloor`
/// says the ground there is flat. It does nothing at run time.
class BattleCenter : public engine::GameComponent {
public:
    bool FixedFloor = true;

    static void describe(engine::ClassBuilder<BattleCenter>& c);
};
