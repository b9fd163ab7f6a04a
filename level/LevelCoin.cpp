/*
 * Takes a coin by a distance check against the level manager's current form, not by collider
 * events.
 */
#include "level/LevelCoin.h"

#include "engine/audio/Audio.h"
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "level/levelmanager.h"

using namespace engine;

void LevelCoin::describe(ClassBuilder<LevelCoin>& c) {
    c.field("value", &LevelCoin::value).field("radius", &LevelCoin::radius).field("sound", &LevelCoin::sound);
}

void LevelCoin::onFrame() {
    levelmanager* level = levelmanager::instance.get();
    if (!level || !level->currentplayer) return;
    SceneObject& form = *level->currentplayer;
    if (!form.activeInScene() || form.componentByClass("newpick")) return;
    const Vec3 d = form.position() - transform().position();
    // Squares are compared, which saves a root: with radius 1.6, offsets of 1 and 1 give 2 against
    // 2.56, close enough if the heights differ by 3 at most.
    if (d.x * d.x + d.z * d.z > radius * radius || std::abs(d.y) > 3.0f) return;
    object().setActive(false);
    if (sound) Audio::playAtPoint(sound, transform().position());
    level->coinscount(value);
}
