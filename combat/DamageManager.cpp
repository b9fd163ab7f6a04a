#include "combat/DamageManager.h"
#include "engine/core/ClassBuilder.h"

#include <cmath>
#include <string>

#include "combat/LevelLink.h"
#include "combat/RestingCopy.h"
#include "combat/DeadTime.h"
#include "combat/air/FlightOnDead.h"
#include "menus/services/OpponentReport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiSlider.h"

using namespace engine;

GameStatic<int> DamageManager::playerHP{0};

namespace {

/// A uniformly random rotation (Shoemake), from the seeded generator.
Quat randomRotation() {
    const float u1 = Random::value(), u2 = Random::value(), u3 = Random::value();
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    const float t2 = 2 * math::kPi * u2, t3 = 2 * math::kPi * u3;
    return glm::normalize(Quat(b * std::cos(t3), a * std::sin(t2), a * std::cos(t2), b * std::sin(t3)));
}

LevelReport& level() { return LevelReport::live(); }

OpponentReport& counter() { return OpponentReport::live(); }
} // namespace

void DamageManager::describe(ClassBuilder<DamageManager>& c) {
    c.fields(FIELD(HitSound), FIELD(Effect), FIELD(enemybar), FIELD(robo), FIELD(HP), FIELD(HPmax),
             FIELD(OnFireParticle), FIELD(healthbar), FIELD(trafficspawner), FIELD(rewardcoins), FIELD(coinsimage),
             FIELD(pets), FIELD(onPlayerKill))
        .field("hitRadius", &DamageManager::hitRadius_)
        .op("ApplyDamage", &DamageManager::ApplyDamageOp) // the console's form, without a killer
        .op("PlayerDamage", &DamageManager::PlayerDamage)
        .ops(OP(waitfail), OP(coinshow), OP(coinshow1), OP(SpawnAgain), OP(hidePets));
}

void DamageManager::onActivate() { enlist(*this); }
void DamageManager::onDeactivate() { withdraw(); }

void DamageManager::onFirstFrame() {
    if (madeHP_ < 0) {
        madeHP_ = HP;
        if (enemybar) madeBarScale_ = enemybar->localScale();
    }
    HPmax = isPlayer() ? playerHP.value() : HP;
    prepareRemains();
    if (OnFireParticle) OnFireParticle->stop();
    if (!coinsimage && !isPlayer())
        if (LevelLink* l = LevelLink::current()) {
            coinsimage = l->rewardBurst();
            sharedBurst_ = bool(coinsimage);
        }
}

bool DamageManager::byPlayer(const SceneObject* killer) {
    for (const SceneObject* o = killer; o; o = o->parent())
        if (o->compareTag("Player")) return true;
    return false;
}

void DamageManager::PlayerDamage(int damage) {
    LevelLink* l = LevelLink::current();
    ObjectRef form = l ? l->controlledForm() : ObjectRef();
    ApplyDamage(damage, form.get());
}

void DamageManager::ApplyDamage(int damage, SceneObject* killer) {
    // Below zero nothing more can be hurt: once the player has gone below 0, the level's
    // fighting is over. Exactly 0 still takes a hit, but a death happens only once.
    if (HP < 0 || playerHP < 0 || dead_) return;
    if (object().compareTag("Target") && !byPlayer(killer)) return;
    if (!HitSound.empty()) {
        const auto& clip = HitSound[Random::index(HitSound.size())];
        if (clip) Audio::playAtPoint(clip, transform().position(), 1.0f);
    }
    const bool player = isPlayer();
    if (player) {
        playerHP -= damage;
        UiSlider& bar = *healthbar;
        bar.setValue(bar.value - float(damage));
    } else {
        HP -= damage;
        if (enemybar) {
            Vec3 s = enemybar->localScale();
            s.x += float(damage) * -0.003333f; // a bar of width 1 lasts 300 points
            enemybar->setLocalScale(s);
        }
    }
    const int h = player ? playerHP.value() : HP;
    if (OnFireParticle && h < int(HPmax * 0.5)) OnFireParticle->play();
    if (h <= 0) {
        dead_ = true;
        // The air battle's death hook hears of it first, with the killer; a hook that fails
        // (its scene lacks a GameManager) is logged and the death still happens.
        if (FlightOnDead* flight = object().component<FlightOnDead>())
            Guard::run(flight, "OnDead", [&] { flight->OnDead(killer); });
        Dead(byPlayer(killer));
    }
}

void DamageManager::Dead(bool paid) {
    SceneObject& self = object();
    const Vec3 at = self.position();
    const Quat facing = self.rotation();
    diedAt_ = at;
    if (Effect) {
        // The wreck made at load is shown; a copy used again shows it again at a later death
        // once it has rested, and leaves a wreck of its own while the first still lies.
        SceneObject* made = wreck_.get();
        if (made && !made->activeSelf() && !made->destroyed()) {
            made->setPositionAndRotation(at, facing);
            if (!keepOnDeath_) wreck_ = ObjectRef(); // it goes by its own timer
        } else {
            made = &world().instantiate(*Effect, at, facing);
        }
        SceneObject& wreck = *made;
        wreck.setActive(true);
        auto* mine = self.component<RigidBody>();
        auto* its = wreck.component<RigidBody>();
        if (mine && its) {
            its->setVelocity(mine->velocity());
            // Tumbles: a torque as large as a random rotation's angles (degrees) times 100..1999.
            its->addTorque(math::toEuler(randomRotation()) * float(Random::range(100, 1999)));
        }
    }

    if (self.compareTag("Player")) {
        keepCameraOnWreck();
        self.setActive(false);
        invoke(&DamageManager::waitfail, 2.0f);
    } else if (self.compareTag("TrafficCar")) {
        trafficspawner = true;
        if (paid) level().coinscount(rewardcoins);
        if (paid && coinsimage) invoke(&DamageManager::coinshow1, 0.2f);
        self.setActive(false);
        requireComponent<PathFollower>().pause();
        invoke(&DamageManager::SpawnAgain, 10.0f);
    } else if (self.compareTag("Target")) {
        if (rewardcoins > 0) level().coinscount(rewardcoins);
        if (coinsimage && rewardcoins > 0) invoke(&DamageManager::coinshow1, 0.2f);
        self.setActive(false);
        invokeAll(onPlayerKill);
    } else if (self.compareTag("Extra")) {
        counter().deadcounterextra();
        for (auto& r : robo)
            if (r) world().destroy(*r);
        self.setActive(false);
        world().destroy(self);
    } else {
        counter().deadcounter();
        if (paid) level().coinscount(rewardcoins);
        if (paid && coinsimage) {
            for (auto& r : robo)
                if (r) r->setActive(false);
            invoke(&DamageManager::coinshow, 0.2f);
            self.setActive(false);
        } else {
            for (auto& r : robo)
                if (r) {
                    if (keepOnDeath_) r->setActive(false);
                    else world().destroy(*r);
                }
            self.setActive(false);
            if (!keepOnDeath_) world().destroy(self);
        }
    }
    SpawnPiggyandchicken();
}

void DamageManager::SpawnPiggyandchicken() {
    if (pets.empty()) return;
    const size_t i = Random::index(pets.size());
    const auto& pet = pets[i];
    if (!pet) return;
    showPet(pet, i);
}

void DamageManager::showPet(const std::shared_ptr<TemplateAsset>& pet, size_t i) {
    constexpr float kPetSeconds = 10; // a pet runs about this long, then goes
    SceneObject* made = i < petCopies_.size() ? petCopies_[i].get() : nullptr;
    if (!made || made->activeSelf() || made->destroyed()) {
        SceneObject& copy = world().instantiate(*pet, transform().position(), transform().rotation());
        copy.setActive(true);
        world().destroy(copy, kPetSeconds);
        return;
    }
    made->setPositionAndRotation(transform().position(), transform().rotation());
    made->setActive(true);
    if (keepOnDeath_) {
        // This object stays in the world, so it can put its pet away again.
        petHideAt_[i] = GameTime::time() + kPetSeconds;
        invoke(&DamageManager::hidePets, kPetSeconds);
    } else {
        petCopies_[i] = ObjectRef();
        world().destroy(*made, kPetSeconds);
    }
}

void DamageManager::hidePets() {
    const double now = GameTime::time() + 1e-6;
    for (size_t i = 0; i < petCopies_.size(); ++i)
        if (petHideAt_[i] >= 0 && petHideAt_[i] <= now) {
            petHideAt_[i] = -1;
            if (SceneObject* p = petCopies_[i].get()) p->setActive(false);
        }
}

void DamageManager::prepareRemains() {
    if (remainsMade_) return;
    remainsMade_ = true;
    if (madeHP_ < 0) {
        madeHP_ = HP;
        if (enemybar) madeBarScale_ = enemybar->localScale();
    }
    if (Effect) {
        SceneObject& w = makeRestingCopy(world(), *Effect, transform().position(), transform().rotation());
        wreck_ = ObjectRef(w);
    }
    petCopies_.reserve(pets.size());
    petHideAt_.assign(pets.size(), -1.0);
    for (const auto& pet : pets) {
        if (!pet) {
            petCopies_.emplace_back();
            continue;
        }
        SceneObject& p = makeRestingCopy(world(), *pet, transform().position(), transform().rotation());
        petCopies_.emplace_back(p);
    }
}

void DamageManager::keepOnDeath() {
    keepOnDeath_ = true;
    if (SceneObject* w = wreck_.get()) {
        std::vector<DeadTime*> timers;
        w->componentsInChildren<DeadTime>(timers, true);
        for (DeadTime* t : timers) t->keepWhenHidden();
    }
}

void DamageManager::revive() {
    if (madeHP_ >= 0) HP = madeHP_;
    HPmax = HP;
    dead_ = false;
    if (enemybar) enemybar->setLocalScale(madeBarScale_);
    if (OnFireParticle) OnFireParticle->stop();
    for (auto& r : robo)
        if (r) r->setActive(true);
}

void DamageManager::restartCoinBurst() {
    LevelLink* l = LevelLink::current();
    // The level's shared burst plays at the wreck, one of its several per kill; a burst of
    // the object's own plays where the editor put it.
    ObjectRef shown = coinsimage;
    if (sharedBurst_ && l)
        if (ObjectRef b = l->rewardBurstAt(diedAt_)) shown = b;
    shown->setActive(false);
    shown->setActive(true); // its animation starts over
    if (l)
        if (ObjectRef form = l->controlledForm())
            if (GameComponent* pick = form->componentByClass("newpick")) callOperation(*pick, "coinseffect");
}

void DamageManager::coinshow() {
    restartCoinBurst();
    if (keepOnDeath_) return; // already hidden, with its escorts, until it is used again
    for (auto& r : robo)
        if (r) world().destroy(*r);
    world().destroy(object());
}

void DamageManager::coinshow1() { restartCoinBurst(); }

void DamageManager::SpawnAgain() {
    // Comes back weaker than it started: 100 points, not the editor's value.
    HP = 100;
    HPmax = 100;
    dead_ = false;
    enemybar->setLocalScale(Vec3(1, 1, 1));
    requireComponent<PathFollower>().resume();
    trafficspawner = false;
    object().setActive(true);
}

void DamageManager::keepCameraOnWreck() {
    // Without it the screen goes black until the failure panel, which then stands over black.
    std::vector<Camera*> cameras;
    object().componentsInChildren<Camera>(cameras, false);
    for (Camera* c : cameras)
        if (c->enabled() && !c->targetTexture) {
            c->object().setParent(nullptr, true); // where it stands, looking where it looked
            return;
        }
}

void DamageManager::waitfail() {
    Log::debug("last failllllllllllllllllllllllllll");
    level().failcall();
}
