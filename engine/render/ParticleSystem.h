#pragma once
#include <vector>

#include "engine/core/GameComponent.h"

namespace engine {

class Texture;

/// Camera-facing particles emitted from the object: a steady rate and bursts, each particle
/// living `startLifetime` seconds of game time, its colour going from `startColor` to
/// `endColor` and its size from `startSize` to `endSize` over its life. Simulated whether or
/// not anything is drawn, so play/stop/isPlaying behave the same headless. The particle list
/// is sized for `maxParticles` when the system is created (at most kReservedParticles), so
/// bursts and emission in play take no memory.
class ParticleSystem : public GameComponent {
public:
    float duration = 1;          ///< seconds of emission per cycle
    bool looping = true;
    bool playOnEnable = true;
    float startLifetime = 1;     ///< seconds
    float startSpeed = 3;        ///< metres per second, in a cone around the object's up
    float spreadAngle = 25;      ///< half-angle of that cone, degrees
    float startSize = 0.3f;      ///< metres
    float endSize = 0.1f;
    Color startColor{1, 0.8f, 0.3f, 1};
    Color endColor{1, 0.2f, 0, 0};
    float emissionRate = 20;     ///< particles per second
    int burstCount = 0;          ///< particles emitted at once when a cycle starts
    int maxParticles = 500;
    static constexpr int kReservedParticles = 4096; ///< room taken up front at most
    float gravity = 0;           ///< metres per second squared, downward
    bool worldSpace = true;      ///< particles stay where emitted when the object moves

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    static void describe(ClassBuilder<ParticleSystem>& c);

    void play();
    /// Takes the room for its particles now (its creation does otherwise): an effect made at
    /// load and first shown in play allocates nothing then.
    void prepare();
    /// Stops emitting; particles already out live on.
    void stop();
    /// Stops and removes every particle at once.
    void clear();
    /// Emitting, or particles still alive.
    bool isPlaying() const;
    bool isEmitting() const { return emitting_; }
    /// Emits `count` particles now.
    void emit(int count);
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour and size of a particle for its age.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    /// A particle's position in the world.
    Vec3 worldPosition(const Particle& p) const;

    void onCreate() override;
    void onActivate() override;
    void onFrame() override;

    /// Advances by `dt` seconds (onFrame does it with the frame time).
    void simulate(float dt);

private:
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
};

} // namespace engine
