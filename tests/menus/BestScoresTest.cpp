// The modes' best scores: what beats a best and what does not (for the arena the fastest
// clear, for the air battle the highest score), a damaged stored value, the line a card and
// an end panel show, and the shipped menu's mode cards showing what the store holds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/SettingsStore.h"
#include "engine/ui/UiText.h"
#include "menus/services/BestScores.h"
#include "menus/services/ProgressKeys.h"
#include "tests/menus/MenuFixture.h"

using namespace engine;

namespace {

class BestScores : public menustest::MenuFixture {};

TEST_F(BestScores, TheArenaKeepsItsFastestClear) {
    EXPECT_EQ(bestscores::line("axe"), "NO BEST YET");
    struct Run {
        float seconds;
        bool better;
        float best;
    };
    const std::vector<Run> runs = {{41.25f, true, 41.25f}, {35.0f, true, 35.0f}, {38.0f, false, 35.0f},
                                   {35.0f, false, 35.0f}, {0.0f, false, 35.0f},  {-3.0f, false, 35.0f},
                                   {std::numeric_limits<float>::quiet_NaN(), false, 35.0f}, {22.46f, true, 22.46f}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.seconds);
        EXPECT_EQ(bestscores::recordAxeTime(r.seconds), r.better);
        EXPECT_FLOAT_EQ(progress::bestaxetime.get(), r.best);
    }
    EXPECT_EQ(bestscores::line("axe"), "BEST 22.5 s");
}

TEST_F(BestScores, TheAirBattleKeepsItsHighestScore) {
    EXPECT_EQ(bestscores::line("airbattle"), "NO BEST YET");
    EXPECT_FALSE(bestscores::recordAirBattle(0)) << "a battle that scored nothing sets no best";
    EXPECT_EQ(progress::bestairbattle.get(), 0);
    EXPECT_TRUE(bestscores::recordAirBattle(850));
    EXPECT_FALSE(bestscores::recordAirBattle(600));
    EXPECT_FALSE(bestscores::recordAirBattle(850));
    EXPECT_TRUE(bestscores::recordAirBattle(2300));
    EXPECT_EQ(progress::bestairbattle.get(), 2300);
    EXPECT_EQ(bestscores::line("airbattle"), "BEST 2300");
    EXPECT_EQ(bestscores::line("no such mode"), "");
}

TEST_F(BestScores, ADamagedStoredTimeCountsAsNone) {
    SettingsStore::setFloat("bestaxetime", -12.0f);
    EXPECT_EQ(bestscores::line("axe"), "NO BEST YET");
    EXPECT_TRUE(bestscores::recordAxeTime(50.0f)) << "any clear beats a time that is none";
    EXPECT_FLOAT_EQ(progress::bestaxetime.get(), 50.0f);
}

TEST_F(BestScores, TheTextShowsTheStoreEachTimeItIsShown) {
    auto made = world->createDetached("Best");
    auto& text = made->addComponent<UiText>();
    made->addComponent<BestScoreText>().mode = "airbattle";
    SceneObject& o = world->attach(std::move(made));
    step();
    EXPECT_EQ(text.text, "NO BEST YET");
    progress::bestairbattle.set(1250);
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(text.text, "BEST 1250");
}

} // namespace
