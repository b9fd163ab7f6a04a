#pragma once
#include "engine/core/GameComponent.h"

#include "engine/render/MeshRenderer.h"

namespace engine {
class Material;
class RigidBody;
} // namespace engine

/// Scrolls the tank's two tread textures with its forward speed. Driving forward the offset
/// falls and wraps to 0 below -1; backwards it grows without wrapping.
class TankController : public engine::GameComponent {
public:
    engine::Ref<engine::MeshRenderer> tankTreadMesh;
    engine::Ref<engine::MeshRenderer> tankTreadMesh2;
    float treadSpeed = 10;

    static void describe(engine::ClassBuilder<TankController>& c);
    float offset() const { return treadOffset; }

    void onCreate() override;
    void onLateFrame() override;

private:
    engine::Material* TreadMaterial = nullptr;
    engine::Material* TreadMaterial2 = nullptr;
    engine::RigidBody* _rigidbody = nullptr;
    float treadOffset = 0;
};
