#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"

namespace engine {

/// Moves the listener with its object (or the first enabled Camera) and ends finished
/// voices, once per frame after every onLateFrame. Owns the sound device: the device closes
/// with the world that opened it.
class AudioSystem : public EngineSystem {
public:
    ~AudioSystem() override;
    int order() const override { return 100; }
    void lateFrame(World& world) override;
    void countResources(ResourceCounts& out) const override;

private:
    SceneObject* listenerObject(World& world);
    Ref<GameComponent> camera_;
};

} // namespace engine
