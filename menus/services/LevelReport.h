#pragma once
#include "engine/core/Ref.h"

namespace engine {
class GameComponent;
}

/// What a death in a level reports to the level being played: coins credited for what was
/// destroyed, and the player lost. combat/ reports through this and level/ answers it
/// (levelmanager implements it), so neither includes the other's headers. The operations
/// keep the level's own names.
class LevelReport {
public:
    /// The level being played. Outside "gameplay" there is none: a combat component that
    /// reports then ends its step like a missing reference (a scene requirement).
    static LevelReport& live();
    /// Whether a level is being played now.
    static bool isLive();

    /// Credits `coinsreceived` coins to the level (a destroyed enemy's reward, a pickup).
    virtual void coinscount(int coinsreceived) = 0;
    /// The player has lost the level (its form destroyed, the time up).
    virtual void failcall() = 0;

protected:
    /// The implementing component calls this when it becomes the level; the report ends
    /// with the component (it is held by a weak handle).
    static void becomeLive(engine::GameComponent& self, LevelReport& report);
    ~LevelReport() = default;
};
