/*
 * Runs a shop where browsing and buying both end in gunselected, which displays one model and
 * offers either the buy or the select button. The stored price decides which, while cost supplies
 * the number on screen. onFirstFrame brings the two in line: it fills the store once, then copies
 * the stored prices back into cost.
 */
#include "menus/gunselection.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/ui/UiText.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

void gunselection::describe(ClassBuilder<gunselection>& c) {
    c.fields(FIELD(playerParent), FIELD(Guns), FIELD(cost), FIELD(guncost), FIELD(selectedgun),
             FIELD(buybutton), FIELD(selectbutton), FIELD(nocash), FIELD(buttonSound), FIELD(names),
             FIELD(itemname))
        .ops(OP(left), OP(right), OP(gunselected), OP(buygun), OP(DisableCashPanel));
}

void gunselection::click() { getComponent<AudioPlayer>()->playOneShot(buttonSound); }

void gunselection::onActivate() {
    playerParent->setActive(true);
    GameTimeScale::set(1);
    gunselected(0);
}

void gunselection::onDeactivate() {
    if (playerParent) playerParent->setActive(false);
}

void gunselection::onFirstFrame() {
    i = 0;
    selectedgun = Guns[0];
    guncost->text = cost[0] != 0 ? "$" + std::to_string(cost[0]) : std::string();
    progress::Gun.set(0);
    selectedgun->setActive(true);
    showName(0);
    // A negative flag counts as a store not yet filled. The flag becomes 1 after the prices are
    // written, so later starts skip the loop; running it again would put full prices over the
    // zeros that mark bought items.
    if (progress::firsttime.get() < 0) progress::firsttime.set(0);
    if (progress::firsttime.get() == 0) {
        for (int j = 0; j < cost.size(); ++j) {
            progress::costgun.set(j, cost[j]);
            Log::debug(std::to_string(progress::costgun.get(j)));
        }
        progress::firsttime.set(1);
    }
    for (int j = 0; j < cost.size(); ++j) {
        const int stored = progress::costgun.get(j);
        // A stored price is 0 (owned) or the item's price. Anything else (a damaged or
        // hand-edited store) would sell the item for less, or pay the player to take it:
        // the item's price is put back.
        if (stored != 0 && stored != cost[j]) {
            Log::write(progress::costgun.name(j) + " held " + std::to_string(stored) + ", not 0 or the price; the price " +
                       std::to_string(cost[j]) + " is restored");
            progress::costgun.set(j, cost[j]);
            continue;
        }
        // With a price of 500, a stored 0 makes cost 0 and a stored 500 leaves it as it is; other
        // values never get here.
        cost[j] = stored;
    }
    buybutton->setActive(false);
    selectbutton->setActive(true);
}

void gunselection::gunselected(int index) {
    click();
    // The stored price is tested rather than cost, because buygun writes only the store and leaves
    // cost unchanged.
    if (progress::costgun.get(index) != 0) {
        guncost->text = std::to_string(cost[index]);
        buybutton->setActive(true);
        selectbutton->setActive(false);
    } else {
        // Showing an owned item is enough to put it in use. An item still for sale leaves Gun at
        // its last value.
        progress::Gun.set(index);
        guncost->text.clear();
        buybutton->setActive(false);
        selectbutton->setActive(true);
    }
    // Kept in step for calls that pass an index directly, since left, right and buygun all work
    // from i.
    i = index;
    selectedgun = Guns[index];
    for (auto& g : Guns) g->setActive(false);
    selectedgun->setActive(true);
    showName(index);
}

void gunselection::showName(int index) {
    // names may be shorter than Guns; an index past its end leaves the text unchanged.
    if (itemname && index >= 0 && index < names.size()) itemname->text = names[index];
}

void gunselection::left() {
    i -= 1;
    // With 4 items, a step left from 0 gives -1 and lands on 3.
    if (i < 0) i = Guns.size() - 1;
    gunselected(i);
}

void gunselection::right() {
    i += 1;
    if (i >= Guns.size()) i = 0;
    gunselected(i);
}

void gunselection::buygun() {
    click();
    const int cash = progress::Cash.get();
    const int price = progress::costgun.get(i);
    if (price < 0) {
        // Never a free item, never cash for taking one.
        Log::write(progress::costgun.name(i) + " held " + std::to_string(price) + "; the purchase is refused");
        return;
    }
    // Cash equal to the price is enough: 500 buys an item at 500 and leaves 0.
    if (cash < price) {
        nocash->setActive(true);
        invoke(&gunselection::DisableCashPanel, 1.0f);
        return;
    }
    progress::Cash.add(-price);
    // The 0 must be stored before gunselected runs, as that call reads it to take the owned
    // branch.
    progress::costgun.set(i, 0);
    gunselected(i);
}

void gunselection::DisableCashPanel() { nocash->setActive(false); }
