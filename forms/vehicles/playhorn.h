/*
 * Holds a horn's clip and player, with a running count of honks.
 */
#pragma once
#include <memory>

#include "engine/core/GameComponent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"

/// A car's horn.
class playhorn : public engine::GameComponent {
public:
    std::shared_ptr<engine::AudioClip> impact;
    engine::Ref<engine::AudioPlayer> horn1;

    static void describe(engine::ClassBuilder<playhorn>& c);
    /// One honk at volume 0.7.
    void playhorn1();
    int honks() const { return honks_; }

private:
    // Goes up once per playhorn1 call, before the sound is started.
    int honks_ = 0;
};
