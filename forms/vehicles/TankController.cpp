/*
 * Moves two tread textures by one shared offset, so both run at the same rate. Creation fetches
 * the materials and the body that the late frame step then uses.
 */
#include "forms/vehicles/TankController.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/GameTime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

void TankController::describe(ClassBuilder<TankController>& c) {
    c.fields(FIELD(tankTreadMesh), FIELD(tankTreadMesh2), FIELD(treadSpeed));
}

void TankController::onCreate() {
    // Own copies: the tread material is shared with other objects that must not scroll.
    TreadMaterial = &tankTreadMesh->materialInstance();
    TreadMaterial2 = &tankTreadMesh2->materialInstance();
    _rigidbody = object().componentInParent<RigidBody>();
}

void TankController::onLateFrame() {
    if (!_rigidbody) throw MissingReference("TankController on " + object().name() + ": no RigidBody");
    const float z = _rigidbody->localVelocity().z;
    // With z at 2, treadSpeed at 10 and a frame of 0.02 s the offset drops by 0.4.
    treadOffset -= z * treadSpeed * GameTime::frameTime();
    TreadMaterial->setTextureOffset("_MainTex", Vec2(0, treadOffset));
    TreadMaterial2->setTextureOffset("_MainTex", Vec2(0, treadOffset));
    // Tested after the textures are set, so a value such as -1.2 shows for one frame before the
    // reset to 0.
    if (treadOffset < -1) treadOffset = 0;
}
