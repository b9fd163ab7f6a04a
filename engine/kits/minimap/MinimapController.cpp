#include "engine/kits/minimap/MinimapController.h"

namespace engine {

void MinimapController::describe(ClassBuilder<MinimapController>& c) {
    c.field("target", &MinimapController::target)
        .field("mapCamera", &MinimapController::mapCamera)
        .field("height", &MinimapController::height)
        .field("rotateWithTarget", &MinimapController::rotateWithTarget)
        .field("marker", &MinimapController::marker)
        .op("follow", &MinimapController::follow);
}

void MinimapController::setTarget(SceneObject& tracked) {
    target = Ref<SceneObject>(tracked);
    follow();
}

void MinimapController::onLateFrame() { follow(); }

void MinimapController::follow() {
    // Nothing tracked yet (the intro) or no camera: the map simply holds still.
    if (!target || !mapCamera) return;
    const Vec3 p = target->position();
    const float yaw = target->eulerAngles().y;
    mapCamera->setPosition(Vec3(p.x, p.y + height, p.z));
    mapCamera->setEulerAngles(Vec3(90.0f, rotateWithTarget ? yaw : 0.0f, 0.0f));
    // Screen z turns counter-clockwise while yaw turns clockwise seen from above.
    if (marker) marker->setLocalEulerAngles(Vec3(0, 0, rotateWithTarget ? 0.0f : -yaw));
}

} // namespace engine
