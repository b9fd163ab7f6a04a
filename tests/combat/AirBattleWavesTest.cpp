// The shipped air battle from first wave to victory: every raider shot down scores (one that
// crashes after the fighter hit it as well), a wave shot down brings the next, harder one,
// and the last wave of the set ends the battle on the victory display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/DamageManager.h"
#include "combat/air/AirBattle.h"
#include "combat/air/EnemyDead.h"
#include "combat/air/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/flight/FlightHud.h"
#include "engine/ui/UiText.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

// Runs the real scene and keeps plain pointers into it, which hold only as long as that scene is
// loaded. raiders() looks at the sky afresh on each call; shootDownTheWave() clears it and checks
// the score keeper at each death.
class AirBattleWaves : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        // A fatal assertion leaves only the function it stands in. The wrapper makes SetUp stop as
        // well, before it looks for objects that did not load.
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("airbattle"));
        step(2);
        fighter = world->findPath("/PlayerFighter");
        ASSERT_NE(fighter, nullptr);
        SceneObject* b = world->findPath("/Battle");
        ASSERT_NE(b, nullptr);
        battle = b->component<AirBattle>();
        manager = b->component<GameManager>();
        ASSERT_TRUE(battle && manager);
        hud = world->findFirst<FlightHud>();
        ASSERT_NE(hud, nullptr);
    }
    /// The raiders in the sky, alive.
    std::vector<DamageManager*> raiders() {
        std::vector<DamageManager*> out;
        // The tag alone is not enough: a raider must also have hit points left and an EnemyDead,
        // the component that carries its score.
        for (SceneObject* o : world->findAllWithTag("Enemy"))
            if (auto* d = o->component<DamageManager>(); d && !d->dead() && o->component<EnemyDead>()) out.push_back(d);
        return out;
    }
    /// Shoots every raider down, the first of them by a crash after a hit from the fighter;
    /// each death must add its score and one kill.
    void shootDownTheWave() {
        // Taken once before the shooting, because raiders() leaves out the dead and would shrink
        // with each kill.
        const std::vector<DamageManager*> wave = raiders();
        ASSERT_EQ(wave.size(), 10u) << "two squads of a captain and four wings";
        bool first = true;
        for (DamageManager* d : wave) {
            SCOPED_TRACE(d->object().name());
            // Comparing with the numbers just before each death keeps the helper valid in later
            // waves, where score and kills already stand above zero.
            const int scoreBefore = manager->Score, killsBefore = manager->Killed;
            const int worth = d->object().component<EnemyDead>()->ScoreAdd;
            EXPECT_GT(worth, 0);
            if (first) {
                d->hit(30, fighter);               // the fighter's guns
                // HP is read after the first hit, so this is what remains plus 1000. The killer is
                // null, yet the checks below expect the full score, as the fighter had hit this
                // raider before.
                d->hit(d->HP + 1000, nullptr);     // then it flies into a hill
                first = false;
            } else {
                d->hit(d->HP, fighter);
            }
            EXPECT_TRUE(d->dead());
            EXPECT_EQ(manager->Score, scoreBefore + worth);
            EXPECT_EQ(manager->Killed, killsBefore + 1);
            step();
        }
        EXPECT_TRUE(raiders().empty());
        // The battle's own count has to agree with the search by tag.
        EXPECT_EQ(battle->raidersLeft(), 0);
    }
    SceneObject* fighter = nullptr;
    AirBattle* battle = nullptr;
    GameManager* manager = nullptr;
    FlightHud* hud = nullptr;
};

TEST_F(AirBattleWaves, EveryKillScoresAndEachWaveDownBringsAHarderOneUntilVictory) {
    // With a single wave the loop would break before any comparison, and "harder" would never be
    // tested.
    ASSERT_GE(battle->waves, 2);
    ASSERT_TRUE(battle->waveText);
    int leaderHP = 0;
    // The strongest raider of the first wave is the mark that the second has to beat.
    for (DamageManager* d : raiders()) leaderHP = std::max(leaderHP, d->HP);
    int kills = 0;
    for (int wave = 1; wave <= battle->waves; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        EXPECT_EQ(battle->wave, wave);
        ASSERT_NO_FATAL_FAILURE(shootDownTheWave());
        // Kills run on through the battle, 10 after the first wave and 20 after the second; a new
        // wave must not reset them.
        kills += 10;
        EXPECT_EQ(manager->Killed, kills);
        // Leaves before the wait, since no wave follows the last; the victory is checked after the
        // loop.
        if (wave == battle->waves) break;
        // Half a second beyond the pause, so the new wave is already in the sky when it is
        // counted.
        simulate(battle->wavePause + 0.5f);
        EXPECT_EQ(battle->wave, wave + 1) << "the next wave comes";
        EXPECT_EQ(raiders().size(), 10u);
        EXPECT_TRUE(battle->waveText->object().activeInScene());
        EXPECT_EQ(battle->waveText->text, "WAVE " + std::to_string(wave + 1) + " / " + std::to_string(battle->waves));
        int strongest = 0;
        for (DamageManager* d : raiders()) strongest = std::max(strongest, d->HP);
        EXPECT_GT(strongest, leaderHP) << "each wave is harder";
        // The mark moves up each time, so every wave is measured against the one before it and not
        // against the first.
        leaderHP = strongest;
        EXPECT_TRUE(hud->flyingPanel->activeSelf());
    }
    simulate(1.0f);
    EXPECT_TRUE(battle->won);
    EXPECT_EQ(hud->mode, 2);
    ASSERT_TRUE(hud->victoryPanel);
    EXPECT_TRUE(hud->victoryPanel->activeSelf());
    EXPECT_FALSE(hud->flyingPanel->activeSelf());
    EXPECT_FALSE(hud->gameOverPanel->activeSelf());
    EXPECT_EQ(hud->victoryScoreText->text, "SCORE " + std::to_string(manager->Score));
    EXPECT_EQ(progress::bestairbattle.get(), manager->Score) << "the battle's score is its best";
    SceneObject* best = world->findPath("/Canvas/Hud/Victory/Best");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->component<UiText>()->text, "BEST " + std::to_string(manager->Score));
    // Longer than the pause between waves, so a surplus wave would have had time to appear.
    simulate(battle->wavePause + 1.0f);
    EXPECT_TRUE(raiders().empty()) << "no wave after the last";
}

TEST_F(AirBattleWaves, NoWaveComesAfterTheFighterIsShotDown) {
    // Clearing the wave first makes the next one due. The fighter then falls before any time
    // passes, so its death comes inside the pause and must cancel that wave.
    for (DamageManager* d : raiders()) d->hit(d->HP, fighter);
    // One point more than the player's shared hit points, so the blow is deadly whatever startHP
    // the scene sets.
    fighter->component<DamageManager>()->hit(DamageManager::playerHP + 1, nullptr);
    simulate(battle->wavePause + 1.0f);
    EXPECT_TRUE(raiders().empty());
    EXPECT_EQ(battle->wave, 1);
    EXPECT_EQ(hud->mode, 1) << "the game-over display, not the victory";
    EXPECT_EQ(progress::bestairbattle.get(), manager->Score) << "a battle lost keeps its score as the best too";
    SceneObject* best = world->findPath("/Canvas/Hud/GameOver/Best");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->component<UiText>()->text, "BEST " + std::to_string(manager->Score));
}

} // namespace
