/*
 * Places a camera rig around a vehicle in two passes per frame: onFrame refreshes the speed, the
 * local velocity and the field of view, then onLateFrame runs the step of the current view. A view
 * change only writes cameraMode; the late pass sees it differ from lastCameraMode and calls
 * ResetCamera, which reparents the rig and clears its offsets. The vehicle has to be known first,
 * because GetTarget looks up its body and camera mounts from it. The chase and top views share the
 * smoothed speed and a history of rig and target positions.
 */
#include "forms/vehicles/CarCamera.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

using namespace engine;

GameStatic<std::vector<CarCamera::SpawnListener>> CarCamera::OnCameraSpawned;

namespace {

// The clamp keeps a long frame from overshooting: a factor of dt * 5 reaches 1 at 0.2 s, and
// anything slower lands exactly on b.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
/// Normalised linear interpolation, the short way round.
Quat rlerp(const Quat& a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation, so flipping one when the dot product is
    // negative picks the shorter arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}
bool same(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    // This compares the squared distance, so points closer than 0.00001 units count as equal.
    return glm::dot(d, d) < 1e-10f;
}
bool isDescendant(const SceneObject& o, const SceneObject& root) {
    // The walk starts at the object itself, so the root counts as its own descendant.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}
} // namespace

void CarCamera::describe(ClassBuilder<CarCamera>& c) {
    c.fields(FIELD(isRendering), FIELD(playerCar), FIELD(thisCam), FIELD(pivot), FIELD(cameraMode),
             FIELD(lastCameraMode), FIELD(useTopCameraMode), FIELD(useHoodCameraMode),
             FIELD(useOrbitInTPSCameraMode), FIELD(useOrbitInHoodCameraMode), FIELD(useWheelCameraMode),
             FIELD(useOrthoForTopCamera), FIELD(useOcclusion), FIELD(occlusionLayerMask),
             FIELD(useAutoChangeCamera), FIELD(topCameraAngle), FIELD(maximumZDistanceOffset),
             FIELD(topCameraDistance), FIELD(TPSDistance), FIELD(TPSHeight), FIELD(TPSRotationDamping),
             FIELD(TPSTiltMaximum), FIELD(TPSTiltMultiplier), FIELD(TPSYawAngle), FIELD(TPSPitchAngle),
             FIELD(targetFieldOfView), FIELD(TPSMinimumFOV), FIELD(TPSMaximumFOV), FIELD(hoodCameraFOV),
             FIELD(wheelCameraFOV), FIELD(minimumOrtSize), FIELD(maximumOrtSize), FIELD(cameraSwitchCount),
             FIELD(orbitX), FIELD(orbitY), FIELD(minOrbitY), FIELD(maxOrbitY), FIELD(orbitXSpeed),
             FIELD(orbitYSpeed), FIELD(playerLayer))
        .ops(OP(SetTarget), OP(RemoveTarget), OP(ChangeCamera), OP(ChangeCameraMode), OP(ToggleCamera),
             OP(ResetCamera));
}

void CarCamera::onCreate() {
    if (!thisCam) thisCam = Ref<Camera>(object().componentInChildren<Camera>(true));
}

void CarCamera::onActivate() {
    for (auto& listener : OnCameraSpawned.value()) listener(object());
    lastFollowerPosition = object().position();
    lastTargetPosition = object().position();
}

void CarCamera::SetTarget(SceneObject* player) {
    // A null player, or one without VehicleData, empties playerCar; GetTarget then returns early
    // and the late pass does nothing.
    playerCar = Ref<VehicleData>(player ? player->component<VehicleData>() : nullptr);
    GetTarget();
}

void CarCamera::RemoveTarget() {
    // In the hood and wheel views the rig is a child of the vehicle's mount, so it has to be
    // detached or it would go on riding along.
    object().setParent(nullptr);
    playerCar = Ref<VehicleData>();
    playerRigid = Ref<RigidBody>();
}

void CarCamera::GetTarget() {
    if (!playerCar) return;
    playerRigid = Ref<RigidBody>(target().component<RigidBody>());
    hoodCam = Ref<HoodCameraMount>(target().componentInChildren<HoodCameraMount>(true));
    wheelCam = Ref<WheelCameraMount>(target().componentInChildren<WheelCameraMount>(true));
    ResetCamera();
}

void CarCamera::onFrame() {
    if (isRendering) {
        if (!cam().activeSelf()) cam().setActive(true);
    } else {
        if (cam().activeSelf()) cam().setActive(false);
        return;
    }
    if (!playerCar || !playerRigid) {
        // The lookup is repeated each frame until a body is found, so one added to the vehicle
        // later is still picked up.
        GetTarget();
        return;
    }
    const float dt = GameTime::frameTime();
    // At 60 frames per second the factor is about 0.083, so each frame closes some 8% of the gap
    // to the vehicle's speed.
    playerSpeed = lerp(playerSpeed, playerCar->speed, dt * 5);
    // The inverse rotation brings the world velocity into the vehicle's own axes; x is then the
    // sideways slide that tilts the chase view and turns the hood view.
    playerVelocity = glm::inverse(target().rotation()) * playerRigid->velocity();
    thisCam->fieldOfView = lerp(thisCam->fieldOfView, targetFieldOfView, dt * 5);
}

void CarCamera::onLateFrame() {
    if (!playerCar || !playerRigid || !target().activeSelf()) return;
    switch (cameraMode) {
    case TPS:
        TPSStep();
        // Orbit runs after the step, so angles it clamps or clears take effect from the next
        // frame.
        if (useOrbitInTPSCameraMode) ORBIT();
        break;
    case FPS:
        FPSStep();
        if (useOrbitInHoodCameraMode) ORBIT();
        break;
    case WHEEL: WHEELStep(); break;
    case TOP: TOPStep(); break;
    default: break;
    }
    // The comparison comes after the step, so a view that WHEELStep has just changed is reset in
    // this same pass.
    if (cameraMode != lastCameraMode) ResetCamera();
    lastCameraMode = cameraMode;
    autoChangeCameraTimer += GameTime::frameTime();
    // The timer also runs while the option is off, so switching it on after more than 10 s changes
    // the view at once.
    if (autoChangeCameraTimer > 10 && useAutoChangeCamera) {
        autoChangeCameraTimer = 0;
        ChangeCamera();
    }
}

void CarCamera::ResetCamera() {
    TPSTiltAngle = 0;
    cam().setLocalPosition(Vec3(0));
    cam().setLocalRotation(Quat(1, 0, 0, 0));
    pivot->setLocalPosition(Vec3(0));
    pivot->setLocalRotation(Quat(1, 0, 0, 0));
    lastFollowerPosition = object().position();
    lastTargetPosition = targetPosition;
    orbitX = orbitY = 0;
    thisCam->orthographic = false;
    switch (cameraMode) {
    case TPS:
        object().setParent(nullptr);
        targetFieldOfView = TPSMaximumFOV;
        break;
    case FPS:
        // ChangeCamera and ChangeCameraMode choose this view only when the vehicle has a hood
        // mount, and this line relies on that.
        object().setParent(&hoodCam->object(), false);
        object().setLocalPosition(Vec3(0));
        object().setLocalRotation(Quat(1, 0, 0, 0));
        targetFieldOfView = hoodCameraFOV;
        hoodCam->FixShake();
        break;
    case WHEEL:
        object().setParent(&wheelCam->object(), false);
        object().setLocalPosition(Vec3(0));
        object().setLocalRotation(Quat(1, 0, 0, 0));
        targetFieldOfView = wheelCameraFOV;
        break;
    case TOP: {
        object().setParent(nullptr);
        targetFieldOfView = minimumOrtSize;
        pivot->setLocalPosition(Vec3(0));
        pivot->setLocalRotation(Quat(1, 0, 0, 0));
        const SceneObject& t = target();
        targetPosition = t.position() + t.forward() * distanceOffset;
        // The rig jumps to the vehicle and the history restarts there; otherwise the smoothing
        // would glide in from wherever the former view stood.
        object().setPosition(t.position());
        lastFollowerPosition = t.position();
        lastTargetPosition = targetPosition;
        break;
    }
    default: break;
    }
}

void CarCamera::ChangeCamera() {
    // The loop passes over views that are switched off or lack their mount within the same call:
    // from count 0 with no hood mount it goes past 1 and picks WHEEL at 2, if that is enabled and
    // mounted.
    for (;;) {
        ++cameraSwitchCount;
        if (cameraSwitchCount >= 6) {
            cameraSwitchCount = 0;
            cameraMode = TPS;
            return;
        }
        switch (cameraSwitchCount) {
        case 0: cameraMode = TPS; return;
        case 1:
            if (useHoodCameraMode && hoodCam) {
                cameraMode = FPS;
                return;
            }
            break;
        case 2:
            if (useWheelCameraMode && wheelCam) {
                cameraMode = WHEEL;
                return;
            }
            break;
        case 3:
            if (useTopCameraMode) {
                cameraMode = TOP;
                return;
            }
            break;
        default: return;
        }
    }
}

void CarCamera::ChangeCameraMode(int mode) {
    if (mode < TPS || mode > TOP) {
        Log::write("CarCamera on " + object().name() + ": no view " + std::to_string(mode));
        return;
    }
    // A hood or wheel view needs its mount: without it the view stays where it is.
    if ((mode == FPS && !hoodCam) || (mode == WHEEL && !wheelCam)) {
        Log::write("CarCamera on " + object().name() + ": the " + (mode == FPS ? "hood" : "wheel") +
                   " view is not supported by this vehicle (no mount)");
        return;
    }
    // Only the mode is stored, and the rig is moved by the reset in the late pass. The cycle count
    // stays as it was, so the next ChangeCamera goes on from its old place.
    cameraMode = mode;
}

bool CarCamera::lookingBack() const {
    // The action "look-back" (the player's binding) when the action table has it.
    const bool keys = InputActions::find("look-back") ? InputActions::held("look-back")
                                                      : Input::keyHeld("B") || Input::keyHeld("joystick y");
    return keys || Input::axis("LookBack") > 0.5f;
}

// The rotation is damped first and the position derived from it, so the rig swings around the
// vehicle on an arc instead of cutting straight across.
void CarCamera::TPSStep() {
    const SceneObject& t = target();
    const float dt = GameTime::frameTime();
    // 1. Driving direction.
    if (lastDirection != playerCar->direction) {
        // Clearing the orbit lets the flipped view start straight, without the yaw dragged for the
        // former direction.
        direction = playerCar->direction;
        orbitX = orbitY = 0;
    }
    lastDirection = playerCar->direction;
    // 2-4. Wanted rotation: behind (or in front when reversing), orbit, look back.
    const float yaw = (direction == 1 ? 0.0f : 180.0f) + (useOrbitInTPSCameraMode ? orbitX : 0.0f);
    // Multiplying on the right turns about the vehicle's own up axis, so the wanted view also
    // follows its pitch and roll.
    wantedRotation = t.rotation() * math::angleAxis(yaw, Vec3(0, 1, 0));
    wantedRotation = wantedRotation * math::angleAxis(useOrbitInTPSCameraMode ? orbitY : 0.0f, Vec3(1, 0, 0));
    if (lookingBack()) wantedRotation = wantedRotation * math::angleAxis(180, Vec3(0, 1, 0));
    // 5. Damping, after the first second of the game clock.
    if (GameTime::time() > 1.0) currentRotation = rlerp(currentRotation, wantedRotation, TPSRotationDamping * dt);
    else currentRotation = wantedRotation;
    // 6. Tilt into sideways slides.
    TPSTiltAngle = lerp(0, TPSTiltMaximum * std::clamp(-playerVelocity.x, -1.0f, 1.0f), std::abs(playerVelocity.x) / 50) *
                   TPSTiltMultiplier;
    // 7. Closer and lower with speed (km/h from m/s).
    const float k = lerp(1, 0.75f, glm::length(playerRigid->velocity()) * 3.6f / 100);
    // At 50 km/h the factor is 0.875, which brings the default distance from 6 to 5.25 and the
    // height from 2 to 1.75; from 100 km/h on it stays at 0.75.
    lastSpeedFactor_ = k;
    // 8. Position.
    targetPosition = t.position() - (currentRotation * Vec3(0, 0, 1)) * (TPSDistance * k) + Vec3(0, 1, 0) * (TPSHeight * k);
    object().setPosition(targetPosition);
    // 9. Camera offset.
    cam().setLocalPosition(lerp(cam().localPosition(), Vec3(TPSTiltAngle / 10, 0, 0), dt * 3));
    // 10-11. Aim, then the angles.
    object().lookAt(t.position(), Vec3(0, 1, 0));
    const Vec3 aimed = object().eulerAngles();
    const Vec3 cur = math::toEuler(currentRotation);
    // Only the yaw of the aim is kept; pitch comes from the damped rotation. Sliding at x = 10 m/s
    // with the defaults gives a tilt of -15 * 0.2 * 2 = -6, so the roll is 6 degrees.
    object().setEulerAngles(Vec3(cur.x + TPSPitchAngle * k, aimed.y,
                                 TPSYawAngle - std::clamp(TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum)));
    // 12. History.
    lastFollowerPosition = object().position();
    lastTargetPosition = targetPosition;
    // 13. Pivot home.
    pivot->setLocalPosition(lerp(pivot->localPosition(), Vec3(0), dt * 10));
    pivot->setLocalRotation(rlerp(pivot->localRotation(), Quat(1, 0, 0, 0), dt * 10));
    // 14. Field of view with speed, 5 more always.
    targetFieldOfView = lerp(TPSMinimumFOV, TPSMaximumFOV, std::abs(playerSpeed) / 150) + 5;
    // 15. Occlusion.
    if (useOcclusion) OccludeRay(t.position());
}

void CarCamera::FPSStep() {
    const float dt = GameTime::frameTime();
    object().setRotation(rlerp(object().rotation(), target().rotation() * orbitRotation, dt * 5));
    // The sideways speed in m/s is used directly as degrees of yaw: a slide at 10 turns the view
    // toward 10 degrees, and 25 is the limit either way.
    cam().setLocalRotation(rlerp(cam().localRotation(),
                                 math::fromEuler(Vec3(0, std::clamp(playerVelocity.x, -25.0f, 25.0f), 0)), dt * 3));
}

void CarCamera::WHEELStep() {
    // Writing the mode is enough here, since the late pass compares it right after this step and
    // detaches the rig from the wheel.
    if (useOcclusion && Occluding(target().position())) cameraMode = TPS;
}

bool CarCamera::Occluding(const Vec3& point) {
    auto* physics = world().system<PhysicsWorld>();
    if (!physics) return false;
    LayerMask mask = LayerMask::all();
    const int layer = Layers::index(playerLayer);
    // A negative layer index leaves the mask whole, because shifting by it would be undefined.
    if (layer >= 0) mask.bits &= ~(1u << unsigned(layer));
    RaycastHit hit;
    if (!physics->lineCast(point, object().position(), mask, hit)) return false;
    if (!hit.collider || hit.collider->isTrigger) return false;
    // A hit on the vehicle's own parts does not count as blocking the view.
    return !isDescendant(hit.collider->object(), target());
}

void CarCamera::OccludeRay(const Vec3& point) {
    auto* physics = world().system<PhysicsWorld>();
    if (!physics) return;
    RaycastHit hit;
    if (!physics->lineCast(point, object().position(), occlusionLayerMask, hit)) return;
    if (!hit.collider || hit.collider->isTrigger || isDescendant(hit.collider->object(), target())) return;
    // The rig stops 0.2 units off the surface it hit. TPSStep calls this last, so the angles and
    // the stored history still belong to the unblocked position.
    object().setPosition(hit.point + hit.normal * 0.2f);
}

void CarCamera::TOPStep() {
    const SceneObject& t = target();
    // The lead ahead of the vehicle uses the offset from the previous frame, as the new one is
    // worked out below.
    targetPosition = t.position() + t.forward() * distanceOffset;
    thisCam->orthographic = useOrthoForTopCamera;
    distanceOffset = lerp(0, maximumZDistanceOffset, std::abs(playerSpeed) / 100);
    // With the defaults a speed of 50 gives a lead of 5 and a size of 15. The size serves both as
    // orthographic size and as the field of view that onFrame eases toward.
    targetFieldOfView = lerp(minimumOrtSize, maximumOrtSize, std::abs(playerSpeed) / 100);
    thisCam->orthographicSize = targetFieldOfView;
    object().setPosition(SmoothApproach(lastFollowerPosition, lastTargetPosition, targetPosition,
                                        std::max(0.1f, std::abs(playerSpeed * 0.5f))));
    object().setRotation(math::fromEuler(topCameraAngle));
    lastFollowerPosition = object().position();
    lastTargetPosition = targetPosition;
    // The rig itself sits near the vehicle; pushing the pivot back along its own axis is what
    // moves the camera away, in the direction set by topCameraAngle.
    pivot->setLocalPosition(Vec3(0, 0, -topCameraDistance));
}

Vec3 CarCamera::SmoothApproach(const Vec3& p, const Vec3& q, const Vec3& target, float d) {
    const Vec3 here = object().position();
    const Vec3 zero(0);
    // While the game is paused, or when a point lies at the world origin and so counts as unset,
    // the rig keeps its place.
    if (GameTime::scale() == 0 || !std::isfinite(d) || d == 0 || same(p, zero) || same(q, zero) || same(target, zero))
        return here;
    // The small addend keeps the division below defined when the frame time is zero.
    const float t = GameTime::frameTime() * d + 0.00001f;
    const Vec3 v = (target - q) / t;
    // This is the exact result of an exponential follow while the target moves evenly from q to
    // its new place, so the motion hardly depends on the frame rate. With a target at rest and t =
    // 0.5, about 39% of the gap closes.
    const Vec3 r = target - v + (p - q + v) * std::exp(-t);
    const float inf = std::numeric_limits<float>::infinity();
    if (same(r, zero) || r == Vec3(-inf) || r == Vec3(inf)) return here;
    return r;
}

void CarCamera::ORBIT() {
    orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);
    orbitRotation = math::fromEuler(Vec3(orbitY, orbitX, 0));
    // Only yaw beyond 1 degree runs the timer, so a pitch set alone stays.
    if (std::abs(orbitX) > 1) orbitResetTimer += GameTime::frameTime();
    if (orbitResetTimer >= 2) {
        orbitX = orbitY = 0;
        orbitResetTimer = 0;
    }
}

void CarCamera::OnDrag(Vec2 pixels) {
    // With the default speeds, 100 pixels turn the view by 15 degrees sideways or 10 degrees in
    // pitch.
    orbitX += pixels.x * orbitXSpeed * 0.02f;
    orbitY -= pixels.y * orbitYSpeed * 0.02f;
    // Each drag restarts the 2 s wait before ORBIT clears the angles.
    orbitResetTimer = 0;
}
