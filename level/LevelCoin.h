#pragma once
#include <memory>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameComponent.h"

namespace engine {
class AudioClip;
}

/// A coin lying in the level: when the form under control comes within `radius`, it is
/// taken (hidden) and credits `value` coins to the level manager. A form that collects
/// through its own pickup receiver ("newpick") is left to it, so a coin is never paid twice.
class LevelCoin : public engine::GameComponent {
public:
    int value = 100;
    float radius = 1.6f;                       ///< metres, measured on the ground plane
    std::shared_ptr<engine::AudioClip> sound;  ///< played where the coin was taken

    static void describe(engine::ClassBuilder<LevelCoin>& c);

    void onFrame() override;
};
