/*
 * Drives the shop component through opening, browsing, buying and closing on three small items,
 * and compares the panel with the settings store. The store is the shared state: "costgunN" holds
 * what item N still costs, with 0 meaning owned, "Gun" holds the item in use and "firsttime" tells
 * whether prices were stored. Values meant to look like an earlier visit must be written before
 * open(), because the shop reads them in its first frame. Cash is looked up at the purchase, so it
 * may be set later.
 */
#include "engine/core/Log.h"
#include "menus/MainMenu.h"
#include "tests/menus/MenuFixture.h"

using namespace engine;

namespace menustest {
namespace {

// Item 0 is free and so owned from the start; the two others differ, so a mixed-up index shows in
// the price.
const std::vector<int> kPrices = {0, 2000, 4000};

class Shop : public MenuFixture {
protected:
    gunselection& open(const std::vector<int>& prices = kPrices) {
        auto& shop = makeShop(prices);
        shopPanel->setActive(true);
        step(); // the first frame stores or loads the prices
        return shop;
    }
    // True only if model j is active and each other one is not, so two models on stage at once
    // fail as well as none.
    bool onDisplay(gunselection& shop, int j) const {
        for (int k = 0; k < shop.Guns.size(); ++k)
            if (shop.Guns[k]->activeSelf() != (k == j)) return false;
        return true;
    }
};

// With an empty store the shop takes the prices from its own list, stores them and sets
// "firsttime", so later visits read the store instead.
TEST_F(Shop, AFreshInstallOwnsTheFirstItemAndStoresEveryPriceOnce) {
    auto& shop = open();
    EXPECT_EQ(SettingsStore::getInt("Gun"), 0);
    EXPECT_EQ(SettingsStore::getInt("firsttime"), 1);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(SettingsStore::getInt("costgun" + std::to_string(j)), kPrices[j]);
    EXPECT_TRUE(shop.playerParent->activeSelf());
    EXPECT_TRUE(onDisplay(shop, 0));
    EXPECT_TRUE(shop.selectbutton->activeSelf());
    EXPECT_FALSE(shop.buybutton->activeSelf());
}

// With three items, left from 0 wraps to 2 and right from 2 wraps to 0. An owned item has an empty
// price text, not "0".
TEST_F(Shop, BrowsingWrapsBothWaysAndShowsThePriceWithoutASign) {
    auto& shop = open();
    shop.left();
    EXPECT_EQ(shop.shown(), 2);
    EXPECT_TRUE(onDisplay(shop, 2));
    EXPECT_EQ(shop.itemname->text, "Item2");
    EXPECT_EQ(shop.guncost->text, "4000");
    EXPECT_TRUE(shop.buybutton->activeSelf());
    EXPECT_FALSE(shop.selectbutton->activeSelf());
    shop.right();
    EXPECT_EQ(shop.shown(), 0);
    EXPECT_EQ(shop.itemname->text, "Item0");
    EXPECT_EQ(shop.guncost->text, "");
    EXPECT_EQ(SettingsStore::getInt("Gun"), 0) << "moving to an owned item puts it in use";
}

// The limit is inclusive: 2000 against 2000 leaves 0. The purchase is recorded by storing 0 as the
// item's price.
TEST_F(Shop, CashEqualToThePriceBuysTheItemAndPutsItInUse) {
    auto& shop = open();
    SettingsStore::setInt("Cash", 2000);
    shop.right();
    shop.buygun();
    EXPECT_EQ(SettingsStore::getInt("Cash"), 0);
    EXPECT_EQ(SettingsStore::getInt("costgun1"), 0);
    EXPECT_EQ(SettingsStore::getInt("Gun"), 1);
    EXPECT_TRUE(shop.selectbutton->activeSelf());
    EXPECT_FALSE(shop.buybutton->activeSelf());
}

// One unit short of the price. The notice is checked at 0.9 s and 1.1 s, either side of its one
// second.
TEST_F(Shop, TooLittleCashShowsTheNoticeForOneSecondAndBuysNothing) {
    auto& shop = open();
    SettingsStore::setInt("Cash", 1999);
    shop.right();
    shop.buygun();
    EXPECT_TRUE(shop.nocash->activeSelf());
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1999);
    EXPECT_EQ(SettingsStore::getInt("costgun1"), 2000);
    simulate(0.9f);
    EXPECT_TRUE(shop.nocash->activeSelf());
    simulate(0.2f);
    EXPECT_FALSE(shop.nocash->activeSelf());
}

// The store holds 0 for item 1 while the list passed in says 2000. The stored value wins, and it
// is copied into the shop's own cost list.
TEST_F(Shop, ABoughtItemStaysOwnedOnTheNextVisit) {
    SettingsStore::setInt("firsttime", 1);
    SettingsStore::setInt("costgun0", 0);
    SettingsStore::setInt("costgun1", 0);   // bought earlier
    SettingsStore::setInt("costgun2", 4000);
    SettingsStore::setInt("Gun", 1);
    auto& shop = open();
    EXPECT_EQ(SettingsStore::getInt("Gun"), 0) << "each visit starts on item 0";
    shop.right();
    EXPECT_EQ(SettingsStore::getInt("Gun"), 1);
    EXPECT_EQ(shop.cost[1], 0);
}

// Left from item 0 wraps to item 2, whose price in the list is 4000; it is put in use only because
// the store says 0.
TEST_F(Shop, AStoredPriceOfZeroCountsAsOwnedWhateverTheEditorPrice) {
    SettingsStore::setInt("firsttime", 1);
    SettingsStore::setInt("costgun2", 0);
    SettingsStore::setInt("costgun1", 2000);
    auto& shop = open();
    shop.left();
    EXPECT_EQ(SettingsStore::getInt("Gun"), 2);
}

struct DamagedPrice {
    int stored;
};

class ShopDamagedStore : public Shop, public ::testing::WithParamInterface<DamagedPrice> {};

// Cash of 100 would cover a stored price of 1, and a negative price would even add money when
// subtracted. Restoring 2000 before the purchase makes buygun() refuse, so cash and ownership stay
// as they were.
TEST_P(ShopDamagedStore, APriceThatIsNeitherZeroNorThePriceIsRestoredAndNothingComesFree) {
    SettingsStore::setInt("firsttime", 1);
    SettingsStore::setInt("costgun1", GetParam().stored);
    SettingsStore::setInt("Cash", 100);
    auto& shop = open();
    EXPECT_TRUE(Log::contains("costgun1 held " + std::to_string(GetParam().stored)));
    EXPECT_EQ(SettingsStore::getInt("costgun1"), 2000);
    shop.right();
    shop.buygun();
    EXPECT_EQ(SettingsStore::getInt("Cash"), 100);
    EXPECT_EQ(SettingsStore::getInt("costgun1"), 2000);
    EXPECT_NE(SettingsStore::getInt("Gun"), 1);
}

// A sign flip, the neighbours of 0 and both ends of int. The lowest int is written as a
// subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(Values, ShopDamagedStore,
                         ::testing::Values(DamagedPrice{-2000}, DamagedPrice{-1}, DamagedPrice{1},
                                           DamagedPrice{2147483647}, DamagedPrice{-2147483647 - 1}));

// A negative flag counts as a first visit, so the prices are written as on a fresh install.
TEST_F(Shop, AFirstTimeFlagBelowZeroIsRepairedAndThePricesStored) {
    SettingsStore::setInt("firsttime", -3);
    open();
    EXPECT_EQ(SettingsStore::getInt("firsttime"), 1);
    EXPECT_EQ(SettingsStore::getInt("costgun2"), 4000);
}

// The stage is not a child of the panel, so the shop must hide it itself or the models would stay
// in view.
TEST_F(Shop, ClosingTheShopHidesTheStage) {
    auto& shop = open();
    shopPanel->setActive(false);
    EXPECT_FALSE(shop.playerParent->activeSelf());
}

} // namespace
} // namespace menustest
