/*
 * Handles pickups entering the zone, chosen by tag: coins go to the levelmanager's count, health
 * to DamageManager and the health bar, and a monster pickup calls AnimalChanger. Each of these
 * passes the object to taken, which removes it and plays its feedback, then sets the picked flag.
 * Other tags are ignored.
 */
#include "level/newpick.h"

#include "combat/DamageManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ClassBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiSlider.h"
#include "level/levelmanager.h"

using namespace engine;

void newpick::describe(ClassBuilder<newpick>& c) {
    c.fields(FIELD(healthimg), FIELD(coinimg), FIELD(coins), FIELD(healthbar), FIELD(spawnpos),
             FIELD(coinburst), FIELD(healthburst), FIELD(tokenburst), FIELD(coinsound), FIELD(healthsound),
             FIELD(tokensound))
        .ops(OP(coinseffect), OP(waitoff));
}

void newpick::onZoneEntered(Collider& other) {
    SceneObject& pickup = other.object();
    if (pickup.compareTag("coin")) {
        coinimg->setActive(true);
        coins->setActive(true);
        // This can end the level: without targets, the coin that reaches the goal starts the win.
        levelmanager::instance->coinscount(kCoinValue);
        taken(pickup, coinburst.get(), coinsound);
        invoke(&newpick::waitoff, 3.0f);
        levelmanager::instance->picked = true;
    } else if (pickup.compareTag("health")) {
        healthimg->setActive(true);
        UiSlider& bar = *healthbar;
        // The bar alone decides whether there is room, and both values rise by the same amount.
        // Above the ceiling the pickup is still used up, without healing.
        if (bar.value <= kHealthCeiling) {
            DamageManager::playerHP += kHealthValue;
            bar.setValue(bar.value + kHealthValue);
        }
        taken(pickup, healthburst.get(), healthsound);
        invoke(&newpick::waitoff, 3.0f);
        levelmanager::instance->picked = true;
    } else if (pickup.compareTag("monster")) {
        if (levelmanager* level = levelmanager::instance.get()) level->AnimalChanger();
        taken(pickup, tokenburst.get(), tokensound);
        levelmanager::instance->picked = true;
    }
}

void newpick::taken(SceneObject& pickup, ParticleSystem* burst, const std::shared_ptr<AudioClip>& sound) {
    const Vec3 where = pickup.position();
    pickup.setActive(false);
    if (burst) {
        burst->object().setPosition(where);
        burst->emit(16);
    }
    if (sound) Audio::playAtPoint(sound, where);
}

void newpick::coinseffect() {
    coins->setActive(true);
    invoke(&newpick::waitoff, 3.0f);
}

// Coin and health pickups share this callback, so it hides all three objects whichever one
// scheduled it.
void newpick::waitoff() {
    coinimg->setActive(false);
    healthimg->setActive(false);
    coins->setActive(false);
}
