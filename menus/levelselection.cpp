/*
 * Drives the level panel from the stored unlock count. CheckLevels clamps that count, opens the
 * seasons it reaches and calls afterseason, which sets locks and pulses from selectedlevel and n;
 * selected_level then records the choice and leaves only its button pulsing. The order matters,
 * because afterseason reads the two fields that CheckLevels sets just before calling it.
 */
#include "menus/levelselection.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/kits/tween/PulseTween.h"
#include "engine/ui/UiButton.h"
#include "menus/MainMenu.h"
#include "menus/MenuRules.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

void levelselection::describe(ClassBuilder<levelselection>& c) {
    c.fields(FIELD(levels), FIELD(selectedlevel), FIELD(buttonSound), FIELD(lvlselection),
             FIELD(seasonselection), FIELD(modes), FIELD(modelocks), FIELD(seasonpages))
        .ops(OP(CheckLevels), OP(modeselected), OP(afterseason), OP(selected_level), OP(showseason));
}

void levelselection::setHighlight(SceneObject& button, bool on) { button.getComponent<PulseTween>()->setEnabled(on); }

void levelselection::setInteractable(SceneObject& button, bool on) {
    button.getComponent<UiButton>()->interactable = on;
}

void levelselection::onActivate() {
    GameTimeScale::set(1);
    CheckLevels();
    // Back from a level's "next": the grid opens where the player left it, on the season of
    // the level now chosen, rather than on the season buttons.
    if (MainMenu::gameplayback && !seasonpages.empty()) {
        seasonselection->setActive(false);
        lvlselection->setActive(true);
        // Depends on CheckLevels having run above, since that sets selectedlevel to the highest
        // unlocked level.
        openPage(menurules::seasonOf(selectedlevel));
    }
}

void levelselection::onDeactivate() {
    seasonselection->setActive(false);
    lvlselection->setActive(false);
}

void levelselection::CheckLevels() {
    if (progress::unlockedlevels.get() <= 0) progress::unlockedlevels.set(1);
    // Keeps the count inside the button array, as unlocked - 1 serves as an index below: with 40
    // buttons, a stored 55 becomes 40.
    if (progress::unlockedlevels.get() > levels.size()) progress::unlockedlevels.set(levels.size());
    const int unlocked = progress::unlockedlevels.get();
    setHighlight(*modes[0], true);
    // Starts at 1 because the first season is not tested against a threshold here.
    for (int k = 1; k < menurules::kSeasonCount; ++k) {
        if (unlocked < menurules::seasonThreshold(k)) continue; // left locked, as the scene has it
        setInteractable(*modes[k], true);
        modelocks[k]->setActive(false);
        setHighlight(*modes[k], true);
    }
    selectedlevel = unlocked;
    n = unlocked - 1;
    afterseason();
    selected_level(unlocked);
}

void levelselection::modeselected() {
    seasonselection->setActive(false);
    afterseason();
    selected_level(progress::unlockedlevels.get());
}

void levelselection::afterseason() {
    const int s = selectedlevel;
    for (int i = 0; i < levels.size(); ++i) {
        SceneObject& button = *levels[i];
        // Index i stands for level i + 1, so with s = 12 this opens indexes 0 to 11, which are
        // levels 1 to 12.
        if (i < s) {
            setInteractable(button, true);
            button.child(0).setActive(false);
        } else if (i > s) {
            setInteractable(button, false);
            button.child(0).setActive(true);
        }
        setHighlight(button, false);
    }
    setHighlight(*levels[n], true);
    levels[n]->child(0).setActive(false);
    const int unlocked = progress::unlockedlevels.get();
    for (int milestone : {10, 20, 30}) {
        // The milestones ascend, so the first one out of reach ends the loop: with 25 unlocked, 10
        // and 20 are handled and 30 stops it.
        if (unlocked < milestone) break;
        setHighlight(*levels[milestone - 1], true);
        levels[milestone - 1]->child(0).setActive(false);
    }
}

void levelselection::selected_level(int lvl) {
    auto player = getComponent<AudioPlayer>();
    if (player && player->enabled()) player->playOneShot(buttonSound);
    selectedlevel = lvl;
    progress::selectedlevel.set(lvl);
    // Clears the pulses that afterseason set, milestones included, so that one button pulses at a
    // time.
    for (auto& button : levels) setHighlight(*button, false);
    setHighlight(*levels[lvl - 1], true);
    n = lvl - 1;
}

void levelselection::showseason(int season) {
    lvlselection->setActive(true);
    openPage(season);
    modeselected();
}

void levelselection::openPage(int season) {
    // At most one page stays active; a season outside the array hides them all.
    for (int k = 0; k < seasonpages.size(); ++k) seasonpages[k]->setActive(k == season);
}
