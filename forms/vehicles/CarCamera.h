#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "engine/kits/vehicle/HoodCameraMount.h"
#include "engine/kits/vehicle/WheelCameraMount.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "forms/vehicles/VehicleData.h"

/// The follow camera of a drivable form: a chase view behind the vehicle (TPS), a hood view
/// (FPS), a wheel view (WHEEL) and a view from above (TOP), cycled by ChangeCamera. The rig
/// is this object; it has a `pivot` child and the camera proper below it.
class CarCamera : public engine::GameComponent {
public:
    enum CameraMode : int32_t { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };

    bool isRendering = true;
    engine::Ref<VehicleData> playerCar;
    engine::Ref<engine::Camera> thisCam;
    engine::Ref<engine::SceneObject> pivot;
    int32_t cameraMode = TPS;
    int32_t lastCameraMode = TPS;
    bool useTopCameraMode = false;
    bool useHoodCameraMode = true;
    bool useOrbitInTPSCameraMode = false;
    bool useOrbitInHoodCameraMode = false;
    bool useWheelCameraMode = true;
    bool useOrthoForTopCamera = false;
    bool useOcclusion = true;
    engine::LayerMask occlusionLayerMask = engine::LayerMask::all();
    bool useAutoChangeCamera = false;
    engine::Vec3 topCameraAngle{45, 45, 0};
    float maximumZDistanceOffset = 10;
    float topCameraDistance = 100;
    float TPSDistance = 6;
    float TPSHeight = 2;
    float TPSRotationDamping = 5;
    float TPSTiltMaximum = 15;
    float TPSTiltMultiplier = 2;
    float TPSYawAngle = 0;
    float TPSPitchAngle = 7;
    float targetFieldOfView = 60;
    float TPSMinimumFOV = 50;
    float TPSMaximumFOV = 70;
    float hoodCameraFOV = 60;
    float wheelCameraFOV = 60;
    float minimumOrtSize = 10;
    float maximumOrtSize = 20;
    int32_t cameraSwitchCount = 0;
    float orbitX = 0;
    float orbitY = 0;
    float minOrbitY = -20;
    float maxOrbitY = 80;
    float orbitXSpeed = 7.5f;
    float orbitYSpeed = 5;
    std::string playerLayer = "Player";

    using SpawnListener = std::function<void(engine::SceneObject&)>;
    static engine::GameStatic<std::vector<SpawnListener>> OnCameraSpawned;

    static void describe(engine::ClassBuilder<CarCamera>& c);

    void SetTarget(engine::SceneObject* player);
    void RemoveTarget();
    /// Next view of the cycle.
    void ChangeCamera();
    /// A view by its mode; the hood and wheel views need their mount on the vehicle.
    void ChangeCameraMode(int mode);
    void ToggleCamera(bool state) { isRendering = state; }
    void OnDrag(engine::Vec2 pixels);
    void ResetCamera();

    // The steps, public for the tests and the editor.
    void GetTarget();
    void TPSStep();
    void FPSStep();
    void WHEELStep();
    void TOPStep();
    void ORBIT();
    bool Occluding(const engine::Vec3& point);
    void OccludeRay(const engine::Vec3& point);
    engine::Vec3 SmoothApproach(const engine::Vec3& pastPosition, const engine::Vec3& pastTargetPosition,
                                const engine::Vec3& targetPosition, float delta);

    // Read by tests.
    float tiltAngle() const { return TPSTiltAngle; }
    float speedFactor() const { return lastSpeedFactor_; }
    float distance() const { return distanceOffset; }
    void setPlayerSpeed(float v) { playerSpeed = v; }
    engine::Quat current() const { return currentRotation; }

    void onCreate() override;
    void onActivate() override;
    void onFrame() override;
    void onLateFrame() override;

private:
    engine::SceneObject& target() const { return playerCar->object(); }
    engine::SceneObject& cam() const { return thisCam->object(); }
    bool lookingBack() const;

    engine::Ref<engine::RigidBody> playerRigid;
    float playerSpeed = 0;
    engine::Vec3 playerVelocity{0, 0, 0};
    float autoChangeCameraTimer = 0;
    float distanceOffset = 0;
    engine::Vec3 targetPosition{0, 0, 0};
    engine::Vec3 lastFollowerPosition{0, 0, 0};
    engine::Vec3 lastTargetPosition{0, 0, 0};
    int32_t direction = 1;
    int32_t lastDirection = 1;
    float TPSTiltAngle = 0;
    engine::Ref<engine::HoodCameraMount> hoodCam;
    engine::Ref<engine::WheelCameraMount> wheelCam;
    engine::Quat orbitRotation{1, 0, 0, 0};
    float orbitResetTimer = 0;
    engine::Quat currentRotation{1, 0, 0, 0};
    engine::Quat wantedRotation{1, 0, 0, 0};
    float lastSpeedFactor_ = 1;
};
