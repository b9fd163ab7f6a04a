#pragma once
#include <string>

#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"
#include "menus/services/LevelReport.h"
#include "menus/services/OpponentReport.h"

/// The air battle's own round, in place of a level: it gives the player's aircraft its hit
/// points (the pool every player object draws on, `startHP`) at the start, and answers what
/// a death reports to a level. The battle scores in points, not coins, so a reward's coins
/// are not counted; destroyed enemies bring in no others; the player's loss is the game-over
/// display. `BackToMenu` (a HUD button, or Escape) returns to the menu and `Retry` starts the battle again.
class AirBattle : public engine::GameComponent, public LevelReport, public OpponentReport {
public:
    int startHP = 3000;
    std::string menuScene = "mainmenu";
    std::string battleScene = "airbattle"; ///< what "Retry" loads again

    static void describe(engine::ClassBuilder<AirBattle>& c);

    void BackToMenu();
    /// The game-over panel's "fly again": the battle from its start.
    void Retry();

    // LevelReport
    void coinscount(int coinsreceived) override {}
    void failcall() override;
    // OpponentReport
    void deadcounter() override {}
    void deadcounterextra() override {}

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    bool leaving_ = false;
};
