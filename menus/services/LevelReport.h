#pragma once
#include "menus/services/LiveReport.h"

/// What a death in a level reports to the level being played: coins credited for what was
/// destroyed, and the player lost. combat/ reports through this and level/ answers it
/// (levelmanager implements it), so neither includes the other's headers. The operations
/// keep the level's own names. Outside "gameplay" there is no live level: a report then ends
/// its step like a missing reference (a scene requirement).
class LevelReport : public LiveReport<LevelReport> {
public:
    static constexpr const char* kWhat = "level is being played";

    /// Credits `coinsreceived` coins to the level (a destroyed enemy's reward, a pickup).
    virtual void coinscount(int coinsreceived) = 0;
    /// The player has lost the level (its form destroyed, the time up).
    virtual void failcall() = 0;

protected:
    ~LevelReport() = default;
};
