#pragma once
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/physics/LayerMask.h"

namespace engine {

/// A free-look camera that orbits its follow target. Drags on the right half of the screen,
/// the mouse or a gamepad's right stick (the TouchInput axes) turn it around the target and
/// tilt it; the tilt stays between -minTilt (below the target's point, looking up) and
/// maxTilt (above, looking down), in degrees. The camera stands `distance` metres back from
/// the pivot (the target's position + `targetOffset`, world axes), looking at it.
///
/// Nothing stands between the pivot and the camera: a line cast from the pivot toward the
/// camera against `collisionMask` pulls the camera in front of the first solid collider,
/// `collisionMargin` off its surface (up to the pivot itself when the wall is that close),
/// so the view never starts inside or behind a wall. Triggers do not count. It runs in the late frame, after the target
/// moved, on the object it sits on (the camera or the camera's parent).
class OrbitCameraRig : public GameComponent {
public:
    Ref<SceneObject> followTarget;
    Vec3 targetOffset{0, 1.6f, 0}; ///< m, world axes, from the target's origin to the pivot
    float distance = 4.0f;         ///< m from the pivot when nothing is in the way
    float yaw = 0;                 ///< degrees about the vertical, 0 looks along +z
    float tilt = 15;               ///< degrees; positive looks down on the target
    float minTilt = 30;            ///< furthest the view tilts up (degrees below the horizon)
    float maxTilt = 70;            ///< furthest it tilts down
    float turnSpeed = 1.5f;        ///< degrees of yaw per unit of "Mouse X"
    float tiltSpeed = 1.0f;        ///< degrees of tilt per unit of "Mouse Y"
    bool useInput = true;
    bool invertTilt = false;       ///< dragging up looks down instead of up
    float followSpeed = 10;        ///< 1/s: how fast the pivot closes on a moved target; 0 snaps
    LayerMask collisionMask = LayerMask::defaultCast();
    float collisionMargin = 0.25f; ///< m kept between the camera and what it backs into

    static void describe(ClassBuilder<OrbitCameraRig>& c);

    void setFollowTarget(SceneObject* target) { followTarget = Ref<SceneObject>(target); }
    void setMinTilt(float degrees) { minTilt = degrees; }
    /// Turns the view by these degrees (yaw right, tilt down), within the tilt limits.
    void Orbit(float yawDegrees, float tiltDegrees);
    /// Puts the pivot on the target at once (after a cut).
    void SnapToTarget();

    /// The pivot the camera looks at now (world position).
    Vec3 pivot() const { return pivot_; }
    /// The distance the camera stands at this frame: `distance`, or less when something was in the way.
    float currentDistance() const { return current_; }

    void onFirstFrame() override;
    void onLateFrame() override;

private:
    float clampTilt(float t) const;
    float castDistance(const Vec3& from, const Vec3& back) const;
    Vec3 pivot_{0, 0, 0};
    float current_ = 0;
    bool placed_ = false;
};

} // namespace engine
