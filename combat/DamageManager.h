#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"

/// Hit points, death and rewards of everything that can be damaged. For now it holds the
/// one hit-point pool that all player forms share; damage and death come with combat.
class DamageManager : public engine::GameComponent {
public:
    /// Shared by every player form; the level sets it to 3000 at its start.
    static engine::GameStatic<int> playerHP;

    static void describe(engine::ClassBuilder<DamageManager>& c);
};
