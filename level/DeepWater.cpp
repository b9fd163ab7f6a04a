/*
 * Checks the controlled form every frame and puts it back on shore once it is under water. The
 * first frame trims areas and shore to whole groups; from then on onFrame hands the level's form
 * to rescue, which uses under for the test and nearestShore for the target.
 */
#include "level/DeepWater.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <limits>

#include "combat/DamageManager.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "level/levelmanager.h"

using namespace engine;

void DeepWater::describe(ClassBuilder<DeepWater>& c) {
    c.fields(FIELD(surface), FIELD(depth), FIELD(areas), FIELD(shore), FIELD(penalty));
}

void DeepWater::onFirstFrame() {
    // A list that is not whole rectangles or points is a broken place file: say so and keep
    // what is whole.
    if (areas.size() % 4 != 0) {
        Log::write(object().name() + ": DeepWater.areas holds " + std::to_string(areas.size()) +
                   " numbers, not rectangles of 4; the last ones are left out");
        // Integer division drops the remainder: 10 numbers become 8, two rectangles.
        areas.resize(size_t(areas.size() / 4 * 4));
    }
    if (shore.size() % 3 != 0) {
        Log::write(object().name() + ": DeepWater.shore holds " + std::to_string(shore.size()) +
                   " numbers, not points of 3; the last ones are left out");
        shore.resize(size_t(shore.size() / 3 * 3));
    }
}

void DeepWater::onFrame() {
    levelmanager* level = levelmanager::instance.get();
    if (!level) return;
    if (SceneObject* form = level->controlledForm().get()) rescue(*form);
}

bool DeepWater::under(const Vec3& p) const {
    // With surface 0 and depth 1, y -0.9 is still out and y -1 is in.
    if (p.y > surface - depth) return false;
    for (int i = 0; i + 3 < areas.size(); i += 4)
        if (p.x >= areas[i] && p.x <= areas[i + 2] && p.z >= areas[i + 1] && p.z <= areas[i + 3]) return true;
    return false;
}

Vec3 DeepWater::nearestShore(const Vec3& p) const {
    Vec3 best = p;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i + 2 < shore.size(); i += 3) {
        const Vec3 s(shore[i], shore[i + 1], shore[i + 2]);
        // Squared distance over x and z is enough to compare; height is ignored, and on a tie the
        // earlier point stays.
        const float d = (s.x - p.x) * (s.x - p.x) + (s.z - p.z) * (s.z - p.z);
        if (d < bestD) bestD = d, best = s;
    }
    return best;
}

bool DeepWater::rescue(SceneObject& form) {
    // With no shore point nearestShore would return the form's own position, and the form would be
    // raised and charged where it is.
    if (!under(form.position()) || shore.size() < 3) return false;
    form.setPosition(nearestShore(form.position()) + Vec3(0, 1.0f, 0));
    if (auto* body = form.component<RigidBody>()) {
        // Otherwise the old motion would carry the form on from the shore point.
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
    // With 200 points left and a penalty of 300 the pool ends at 1.
    DamageManager::playerHP = std::max(1, DamageManager::playerHP - penalty);
    Log::write(form.name() + " fell in the water: back on the shore, " + std::to_string(penalty) + " hit points lost");
    return true;
}
