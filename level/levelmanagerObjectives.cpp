// How a level ends: coins against the goal, the target count, the victory dance and the
// failure path. Part of levelmanager.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/kits/ads/AdsService.h"
#include "engine/ui/UiText.h"
#include "level/LevelRules.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

int levelmanager::goal() const { return targetcoins[selectedlevel - 1]; }

bool levelmanager::targetLevel() const { return targets[selectedlevel - 1] > 0; }

void levelmanager::cointextz() {
    if (targetLevel())
        levelrules::targetText(coinstext->text, std::max(remaintargets, 0), targets[selectedlevel - 1]);
    else
        levelrules::coinText(coinstext->text, coinsearned, goal(), coinsearned >= goal());
}

void levelmanager::coinscount(int coinsreceived) {
    // Saturates like Cash: a flood of rewards stops at the int limit instead of wrapping into
    // a negative count that would never reach the goal.
    coinsearned = int(std::clamp<int64_t>(int64_t(coinsearned) + coinsreceived, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()));
    // A target level is won by its targets alone: the coins are paid with the win.
    if (targetLevel()) return;
    cointextz();
    // The goal pays out once: later coins still count on screen, but the level is already won
    // (or lost), so they neither pay the whole count again nor start another dance.
    if (coinsearned >= goal() && ending_ == Ending::None) {
        ending_ = Ending::Won;
        progress::Cash.add(coinsearned);
        object().getComponent<mygamemanager>()->gameplaycontrols->setActive(false);
        invoke(&levelmanager::victorydance, 2.0f);
    }
}

void levelmanager::countfunt() {
    // Only a target level counts targets; once it has ended, nothing more is counted.
    if (!targetLevel() || ending_ != Ending::None) return;
    remaintargets -= 1;
    cointextz();
    if (remaintargets <= 0) {
        ending_ = Ending::Won;
        progress::Cash.add(coinsearned);
        invoke(&levelmanager::waitsuccess, 2.0f);
        object().getComponent<mygamemanager>()->gameplaycontrols->setActive(false);
    }
}

void levelmanager::victorydance() {
    windance->setActive(true);
    hideAllForms();
    dropTransformation();
    invoke(&levelmanager::waitsuccess, 8.0f);
    AdsService::showInterstitial();
}

void levelmanager::failcall() {
    // A level that is already won stays won (the clock may run out during the dance), and a
    // second failure (the timer and a death together) opens no second panel.
    if (ending_ != Ending::None) return;
    ending_ = Ending::Lost;
    invoke(&levelmanager::waitfail, 0.0f);
    AdsService::showInterstitial();
}

void levelmanager::waitfail() { object().getComponent<mygamemanager>()->Failed(); }

void levelmanager::waitsuccess() { object().getComponent<mygamemanager>()->Success(); }
