#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/CheckedArray.h"
#include "menus/services/LevelReport.h"
#include "menus/services/OpponentReport.h"

namespace engine {
class UiText;
}
class DamageManager;

/// The air battle's own round, in place of a level: it gives the player's aircraft its hit
/// points (the pool every player object draws on, `startHP`) at the start, and answers what
/// a death reports to a level. The battle scores in points, not coins, so a reward's coins
/// are not counted; the player's loss is the game-over display. `BackToMenu` (a HUD button,
/// or Escape) returns to the menu and `Retry` starts the battle again.
///
/// The battle comes in `waves`. The scene's `squads` are the first; when every raider of a
/// wave is down, `wavePause` seconds later the same squads come again as they were made,
/// harder: wave n's raiders have (1 + `waveHardening` × (n - 1)) times the hit points, the
/// gun damage and the score, and fly a tenth of that faster in attack. `waveText` announces
/// each wave. With the last wave down the flight HUD shows its victory display.
class AirBattle : public engine::GameComponent, public LevelReport, public OpponentReport {
public:
    int startHP = 3000;
    std::string menuScene = "mainmenu";
    std::string battleScene = "airbattle"; ///< what "Retry" loads again
    engine::CheckedArray<engine::Ref<engine::SceneObject>> squads; ///< the first wave's squads
    int waves = 3;              ///< the set: the battle is won with the last one down
    float waveHardening = 0.35f;
    float wavePause = 3.0f;     ///< s from a wave shot down to the next
    float waveTextTime = 2.5f;  ///< s the wave's announcement shows
    engine::Ref<engine::UiText> waveText; ///< "WAVE n / waves", optional
    int wave = 1;               ///< the wave in the sky
    bool won = false;           ///< the last wave is down

    static void describe(engine::ClassBuilder<AirBattle>& c);

    void BackToMenu();
    /// The game-over panel's "fly again": the battle from its start.
    void Retry();

    /// Raiders of the wave in the sky still flying.
    int raidersLeft() const;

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
    void keepOriginals();
    void watchRaiders(engine::SceneObject& squad);
    void startWave(int n);
    void announce(int n);
    void win();

    bool leaving_ = false;
    engine::SceneObject* reserve_ = nullptr;          ///< inactive: the squads as made
    std::vector<engine::Ref<engine::SceneObject>> originals_; ///< copies under reserve_
    std::vector<engine::Ref<DamageManager>> raiders_; ///< the wave in the sky
    double nextWaveAt_ = -1;   ///< game time the next wave comes (<0: none pending)
    double hideTextAt_ = -1;
};
