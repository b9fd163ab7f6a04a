#pragma once
#include <memory>

#include "engine/core/GameComponent.h"

namespace engine {
class AudioClip;
class ParticleSystem;
class UiSlider;
} // namespace engine

/// The pickup receiver of a player form: coins, health packs and animal tokens are taken
/// when the form enters their trigger volume. Each kind tells the level (coins credited,
/// hit points, the next animal), flashes its on-screen image, bursts where it lay and plays
/// its sound; every pickup marks the level's `picked` so the next power-up is offered.
class newpick : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> healthimg; ///< on-screen flash of a health pack
    engine::Ref<engine::SceneObject> coinimg;   ///< on-screen flash of a coin
    engine::Ref<engine::SceneObject> coins;     ///< the coin effect (coins and enemy rewards)
    engine::Ref<engine::UiSlider> healthbar;
    engine::Ref<engine::SceneObject> spawnpos;  ///< where the level places the next power-up
    // What a taken pickup shows and sounds like where it lay (optional).
    engine::Ref<engine::ParticleSystem> coinburst, healthburst, tokenburst;
    std::shared_ptr<engine::AudioClip> coinsound, healthsound, tokensound;

    /// A coin is worth this much; a health pack heals this much while the bar is at most
    /// kHealthCeiling.
    static constexpr int kCoinValue = 100;
    static constexpr int kHealthValue = 300;
    static constexpr float kHealthCeiling = 2700;

    static void describe(engine::ClassBuilder<newpick>& c);

    void onZoneEntered(engine::Collider& other) override;
    /// Shows the coin effect for 3 s (also for the coins an enemy pays).
    void coinseffect();

private:
    void waitoff();
    void taken(engine::SceneObject& pickup, engine::ParticleSystem* burst,
               const std::shared_ptr<engine::AudioClip>& sound);
};
