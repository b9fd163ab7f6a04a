#include "combat/PlayerHitFlash.h"
#include "engine/core/ClassBuilder.h"

#include "combat/DamageManager.h"
#include "engine/core/GameTime.h"

void PlayerHitFlash::describe(engine::ClassBuilder<PlayerHitFlash>& c) {
    c.fields(FIELD(flash), FIELD(showTime));
}

void PlayerHitFlash::onFirstFrame() {
    last_ = DamageManager::playerHP;
    if (flash) flash->setActive(false);
}

void PlayerHitFlash::onFrame() {
    const int hp = DamageManager::playerHP;
    if (hp < last_) {
        left_ = showTime;
        if (flash) flash->setActive(true);
    }
    last_ = hp;
    if (left_ > 0) {
        // Real time: a pause (time scale 0) must not hold the flash over the pause panel.
        left_ -= engine::GameTime::unscaledFrameTime();
        if (left_ <= 0 && flash) flash->setActive(false);
    }
}
