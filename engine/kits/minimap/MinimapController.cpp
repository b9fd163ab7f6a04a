#include "engine/kits/minimap/MinimapController.h"

#include "engine/core/ClassBuilder.h"

namespace engine {

void MinimapController::describe(ClassBuilder<MinimapController>& c) {
    c.fields(FIELD(target), FIELD(mapCamera), FIELD(height), FIELD(rotateWithTarget), FIELD(marker))
        .op(OP(follow));
}

void MinimapController::setTarget(SceneObject& tracked) {
    target = Ref<SceneObject>(tracked);
    follow();
}

void MinimapController::onLateFrame() { follow(); }

void MinimapController::follow() {
    if (!mapCamera) return;
    // The map camera draws only while something is tracked (not during the intro).
    if (GameComponent* camera = mapCamera->componentByClass("Camera"))
        if (camera->enabled() != bool(target)) camera->setEnabled(bool(target));
    if (!target) return;
    const Vec3 p = target->position();
    const float yaw = target->eulerAngles().y;
    mapCamera->setPosition(Vec3(p.x, p.y + height, p.z));
    mapCamera->setEulerAngles(Vec3(90.0f, rotateWithTarget ? yaw : 0.0f, 0.0f));
    // Screen z turns counter-clockwise while yaw turns clockwise seen from above.
    if (marker) marker->setLocalEulerAngles(Vec3(0, 0, rotateWithTarget ? 0.0f : -yaw));
}

} // namespace engine
