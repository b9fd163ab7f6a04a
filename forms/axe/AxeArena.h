#pragma once
#include "engine/core/GameComponent.h"
#include "engine/ui/UiText.h"
#include "menus/services/OpponentReport.h"

/// The round of the axe arena: every target the axe brings down reports its death here (as
/// an opponent of the arena), the counter shows "TARGETS n / total" and, with the last one
/// down, the round's panel shows the time it took, and a time faster than the best so far is
/// stored as the new best (progress::bestaxetime; the panel's BestScoreText shows it). HOME
/// (or Escape) goes back to the menu, AGAIN plays the arena once more.
class AxeArena : public engine::GameComponent, public OpponentReport {
public:
    int targets = 8;                       ///< how many stand in the arena
    int destroyed = 0;
    float elapsed = 0;                     ///< s of game time since the round began
    engine::Ref<engine::UiText> counttext; ///< "TARGETS n / total"
    engine::Ref<engine::UiText> timetext;  ///< the round's time on its panel
    engine::Ref<engine::SceneObject> winpanel;

    static void describe(engine::ClassBuilder<AxeArena>& c);

    /// A target is down.
    void deadcounter() override;
    void deadcounterextra() override { deadcounter(); }
    void BackToMenu();
    void PlayAgain();
    bool won() const { return destroyed >= targets; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void showCount();
};
