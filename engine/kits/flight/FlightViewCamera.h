#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

/// The flight camera: a chase view behind `target` (on this object, which carries a Camera)
/// and the cockpit views registered with AddCamera (objects with a Camera of their own,
/// usually children of the aircraft). `SwitchCamera` (key `switchKey`, gamepad button
/// `switchButton`, or an on-screen button bound to it) steps chase -> each registered view
/// -> chase; exactly one of these cameras is enabled at a time. A registered view whose
/// object goes away or is hidden (the aircraft destroyed) falls back to the chase view.
///
/// The chase view sits `distance` metres behind and `height` above the target, looks
/// `lookAhead` metres past it, and follows with `sharpness` (1/s): higher is stiffer. It
/// leans a part (`bankFollow`, 0..1) into the target's bank.
class FlightViewCamera : public GameComponent {
public:
    Ref<SceneObject> target;
    float distance = 16.0f;     ///< m behind the target
    float height = 4.5f;        ///< m above it
    float lookAhead = 40.0f;    ///< m past it that the view aims at
    float sharpness = 6.0f;     ///< 1/s
    float bankFollow = 0.35f;   ///< share of the target's bank the view takes
    std::string switchKey = "C";
    std::string switchButton = "joystick y";
    std::vector<Ref<SceneObject>> cameras; ///< the registered views, in switching order

    static void describe(ClassBuilder<FlightViewCamera>& c);

    /// Registers a view (an object carrying a Camera); a second registration is ignored.
    void AddCamera(SceneObject* view);
    /// Chase -> each registered view -> chase.
    void SwitchCamera();
    /// Back to the chase view.
    void ChaseView();
    /// -1 for the chase view, else the index of the registered view in use.
    int current() const { return current_; }
    /// The camera that draws now.
    Camera* activeCamera() const;

    void onFirstFrame() override;
    void onLateFrame() override;

private:
    void apply();
    void follow(float dt, bool snap);

    int current_ = -1;
    bool placed_ = false;
};

} // namespace engine
