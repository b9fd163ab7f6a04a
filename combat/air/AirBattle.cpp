/*
 * Runs a battle of several waves from the frame update. The first frame sets the player's hit
 * points, stores inactive copies of the squads and lists their raiders. When none of those is
 * left, onFrame either declares the win or sets a time for the next wave, and startWave then makes
 * hardened squads from the stored copies. raiders_ and nextWaveAt_ carry the state between frames:
 * raiders with no time set mean fighting, a time set means the pause between waves. A loss comes
 * in through failcall and is passed on to GameManager.
 */
#include "combat/air/AirBattle.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "combat/DamageManager.h"
#include "combat/air/EnemyDead.h"
#include "combat/air/GameManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Describe.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/flight/FlightHud.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/squad/SquadMember.h"
#include "engine/ui/UiText.h"
#include "menus/services/PauseOverlay.h"

using namespace engine;

void AirBattle::describe(ClassBuilder<AirBattle>& c) {
    c.field(FIELD(startHP))
        .field(FIELD(menuScene))
        .field(FIELD(battleScene))
        .field(FIELD(squads))
        .field(FIELD(waves))
        .field(FIELD(waveHardening))
        .field(FIELD(wavePause))
        .field(FIELD(waveTextTime))
        .field(FIELD(waveText))
        .field(FIELD(wave))
        .field(FIELD(won))
        .op(OP(BackToMenu))
        .op(OP(Retry));
}

void AirBattle::onCreate() {
    LevelReport::becomeLive(*this, *this);
    OpponentReport::becomeLive(*this, *this);
    // Escape, the pad's start and focus loss pause the battle while it is fought.
    auto& pause = object().addComponent<PauseOverlay>();
    // The opposite of the Escape test in onFrame, so that one key press either pauses or leaves,
    // not both.
    pause.canPause = [this] { return !won && DamageManager::playerHP > 0; };
    pause.onLeave = [this] { BackToMenu(); };
}

void AirBattle::onFirstFrame() {
    // playerHP is static, so without this the battle would start with whatever value was left in
    // it.
    DamageManager::playerHP = startHP;
    wave = 1;
    won = false;
    keepOriginals();
    raiders_.clear();
    for (auto& squad : squads)
        if (squad) watchRaiders(*squad);
    if (waveText) waveText->object().setActive(false);
}

void AirBattle::keepOriginals() {
    // Copies of the squads as made, under an inactive holder so that they never fly: each
    // later wave is copied from them, whatever became of the first.
    if (reserve_ || waves <= 1) return;
    reserve_ = &world().createObject("WaveReserve");
    reserve_->setActive(false);
    for (auto& squad : squads)
        if (squad) originals_.emplace_back(world().instantiate(*squad, reserve_));
}

void AirBattle::watchRaiders(SceneObject& squad) {
    std::vector<DamageManager*> found;
    squad.componentsInChildren(found, true);
    // Damageable parts without an EnemyDead are not listed and so do not hold the wave up.
    for (DamageManager* d : found)
        if (d->object().component<EnemyDead>()) raiders_.emplace_back(*d);
}

int AirBattle::raidersLeft() const {
    int left = 0;
    // An empty reference counts as down, like a dead raider.
    for (const auto& r : raiders_)
        if (r && !r->dead()) ++left;
    return left;
}

void AirBattle::onFrame() {
    // Over (won or shot down), Escape leaves; in the fight it pauses (PauseOverlay).
    if (Input::keyPressed("Escape") && (won || DamageManager::playerHP <= 0)) BackToMenu();
    const double now = GameTime::time();
    if (hideTextAt_ >= 0 && now >= hideTextAt_) {
        hideTextAt_ = -1;
        if (waveText) waveText->object().setActive(false);
    }
    // Once the fighter is down, or the set is won, no more waves come.
    if (won || DamageManager::playerHP <= 0 || raiders_.empty()) return;
    // With a wavePause of 3, a wave found down at 40 s sets 43, and the first frame at or after 43
    // starts the next.
    if (nextWaveAt_ < 0) {
        if (raidersLeft() > 0) return;
        if (wave >= waves) {
            win();
            return;
        }
        nextWaveAt_ = now + wavePause;
        return;
    }
    if (now >= nextWaveAt_) {
        nextWaveAt_ = -1;
        startWave(wave + 1);
    }
}

void AirBattle::startWave(int n) {
    wave = n;
    raiders_.clear();
    // The factors do not build up, since each wave is copied from the unhardened originals: with
    // waveHardening 0.35, wave 3 gets 1.7 here and 1.07 for speed.
    const float harder = 1.0f + waveHardening * float(n - 1);
    const float faster = 1.0f + 0.1f * waveHardening * float(n - 1);
    for (auto& original : originals_) {
        if (!original) continue;
        SceneObject& squad = world().instantiate(*original);
        squad.setName(original->name() + "Wave" + std::to_string(n));
        std::vector<DamageManager*> found;
        squad.componentsInChildren(found, true);
        for (DamageManager* d : found) {
            SceneObject& raider = d->object();
            d->HP = int(std::lround(float(d->HP) * harder));
            // Rounds the reward to whole tens: at a factor of 1.35, 50 points become 67.5 and then
            // 70.
            if (auto* score = raider.component<EnemyDead>())
                score->ScoreAdd = int(std::lround(float(score->ScoreAdd) * harder / 10.0f)) * 10;
            if (auto* member = raider.component<SquadMember>()) {
                const auto* flight = raider.component<AircraftController>();
                member->attackSpeed *= faster;
                // Keeps the raised attack speed within the aircraft's own maximum.
                if (flight) member->attackSpeed = std::min(member->attackSpeed, flight->maxSpeed);
            }
            std::vector<MissileLauncher*> guns;
            raider.componentsInChildren(guns, true);
            for (MissileLauncher* g : guns) g->damage = int(std::lround(float(g->damage) * harder));
        }
        watchRaiders(squad);
    }
    Log::write("air battle: wave " + std::to_string(n) + " of " + std::to_string(waves));
    announce(n);
}

void AirBattle::announce(int n) {
    if (!waveText) return;
    waveText->text = "WAVE " + std::to_string(n) + " / " + std::to_string(waves);
    waveText->object().setActive(true);
    hideTextAt_ = GameTime::time() + waveTextTime;
}

void AirBattle::win() {
    // From here on GameManager::GameOver returns without effect and pausing is refused.
    won = true;
    Log::write("air battle won");
    if (GameManager* manager = world().findFirst<GameManager>()) manager->recordBest();
    if (FlightHud* hud = world().findFirst<FlightHud>()) hud->SetMode(2);
}

void AirBattle::failcall() {
    Log::debug("air battle lost");
    if (GameManager* manager = world().findFirst<GameManager>()) manager->GameOver();
}

void AirBattle::BackToMenu() {
    // Retry shares this flag: the first of the two to run decides, and repeated presses load
    // nothing more.
    if (leaving_) return;
    leaving_ = true;
    SceneLoader::loadScene(menuScene);
}

void AirBattle::Retry() {
    if (leaving_) return;
    leaving_ = true;
    SceneLoader::loadScene(battleScene);
}
