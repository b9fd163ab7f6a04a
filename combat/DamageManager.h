#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "engine/core/CheckedArray.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/ui/UiBinding.h"

namespace engine {
class AudioClip;
class ParticleSystem;
class TemplateAsset;
class UiSlider;
} // namespace engine

/// Hit points, death and rewards of everything that can be destroyed in a level: the player
/// forms (tag "Player"), enemies (any other tag), "Extra" opponents and traffic ("TrafficCar").
/// All player forms draw on one pool, `playerHP`, so switching forms never heals.
///
/// Death, by tag: the player's form hides and the level fails 2 s later (`waitfail`); an
/// enemy brings in the next one of the level's list, pays `rewardcoins` and goes (0.2 s
/// later, with the coin burst, when there is one); an "Extra" advances the extras' list and
/// goes without pay; a traffic car pays, hides and comes back 10 s later with 100 points.
/// Every death leaves the wreck `Effect` and one of the `pets`.
///
/// A target (tag "Target", the marked objects of a target level) takes hits only from the
/// player; its death runs `onPlayerKill` (the level's `countfunt`), pays `rewardcoins` and
/// leaves its wreck.
///
/// Only the player's deaths pay: a reward (coins, or a target's count) reaches the level
/// only when the shot that killed came from a player form (the killer, or an object it
/// hangs under, has tag "Player"). Traffic wrecked in the enemies' crossfire, an enemy under
/// a falling bomb or a death without a killer still does everything else a death does
/// (the list moves on, the wreck is left), but pays nothing, so a player who stands still
/// never wins.
///
/// A damageable dies once: after its death further hits are ignored until `SpawnAgain`
/// brings a traffic car back.
class DamageManager : public engine::GameComponent, public engine::Damageable {
public:
    template <class T>
    using Array = engine::CheckedArray<T>;
    using ObjectRef = engine::Ref<engine::SceneObject>;

    Array<std::shared_ptr<engine::AudioClip>> HitSound; ///< one, at random, at every accepted hit
    std::shared_ptr<engine::TemplateAsset> Effect;      ///< the wreck left at death
    ObjectRef enemybar;                                 ///< own health bar, shrunk along local x
    Array<ObjectRef> robo;                              ///< objects that go with this one
    int HP = 1000;
    /// Shared by every player form; the level sets it to 3000 at its start.
    static engine::GameStatic<int> playerHP;
    int HPmax = 0;                                      ///< taken at the first frame
    engine::Ref<engine::ParticleSystem> OnFireParticle; ///< burns below half of HPmax
    engine::Ref<engine::UiSlider> healthbar;            ///< the HUD bar (player forms)
    bool trafficspawner = false;                        ///< a destroyed car waiting to come back
    int rewardcoins = 500;
    ObjectRef coinsimage;                               ///< coin burst restarted after a paying death
    Array<std::shared_ptr<engine::TemplateAsset>> pets; ///< one pops out at every death
    float hitRadius_ = 1.2f;                            ///< "hitRadius": the sphere shots must reach (m)
    std::vector<engine::UiBinding> onPlayerKill;        ///< run when the player destroys this object

    static void describe(engine::ClassBuilder<DamageManager>& c);

    /// The only way damage is dealt. `killer` fired the shot (may be nullptr).
    void ApplyDamage(int damage, engine::SceneObject* killer);
    /// The console's and bindings' form: damage with no killer.
    void ApplyDamageOp(int damage) { ApplyDamage(damage, nullptr); }
    /// The console's form of a hit by the player: the form under control is the killer.
    void PlayerDamage(int damage);
    /// Whether `killer` is the player: a player form or an object under one.
    static bool byPlayer(const engine::SceneObject* killer);

    // DelayedCall targets
    void waitfail();
    void coinshow();
    void coinshow1();
    void SpawnAgain();
    /// Puts away the pets whose time is up (this object's own, made at load).
    void hidePets();

    bool dead() const { return dead_; }

    /// Makes the wreck and one of each pet now, inactive, so that a death shows them
    /// instead of building them (once; the first frame does it otherwise).
    void prepareRemains();
    /// An enemy that is used again (a spawner's copy): its death hides it and its escorts
    /// instead of destroying them, and its wreck, once its time is up, rests for the next
    /// death instead of going.
    void keepOnDeath();
    /// Back to the health it was made with, alive, bar full, not burning, escorts shown.
    void revive();

    // Damageable
    void takeHit(int damage, engine::SceneObject* killer) override { ApplyDamage(damage, killer); }
    float hitRadius() const override { return hitRadius_; }
    engine::SceneObject& damageableObject() const override { return object(); }

    void onActivate() override;
    void onDeactivate() override;
    void onFirstFrame() override;

private:
    void Dead(bool paid);
    /// The form's own camera, taken off the form before it goes, stays over the wreck.
    void keepCameraOnWreck();
    void SpawnPiggyandchicken();
    void restartCoinBurst();
    bool isPlayer() const { return object().compareTag("Player"); }

    void showPet(const std::shared_ptr<engine::TemplateAsset>& pet, size_t index);

    bool dead_ = false;
    bool keepOnDeath_ = false;
    bool remainsMade_ = false;
    int madeHP_ = -1;                    ///< HP as made, before any hit (-1: not taken yet)
    engine::Vec3 madeBarScale_{1};       ///< `enemybar`'s scale as made
    ObjectRef wreck_;                    ///< the `Effect` copy made at load
    std::vector<ObjectRef> petCopies_;   ///< one per `pets` entry, made at load
    std::vector<double> petHideAt_;      ///< game time each shown pet goes (s; <0: resting)
    bool sharedBurst_ = false; ///< `coinsimage` is the level's, taken at the first frame
    engine::Vec3 diedAt_{0};   ///< where the last death happened (world, m)
};
