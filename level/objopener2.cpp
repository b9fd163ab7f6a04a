#include "level/objopener2.h"
#include "engine/core/ClassBuilder.h"

#include "combat/DamageManager.h"
#include "engine/device/Device.h"
#include "engine/kits/path/PathFollower.h"
#include "level/levelmanager.h"

using namespace engine;

void objopener2::describe(ClassBuilder<objopener2>& c) {
    c.fields(FIELD(player), FIELD(cars), FIELD(paths)).op(OP(trafficchecker));
}

void objopener2::onFirstFrame() {
    if (Device::systemMemoryMB() > 1024) invoke(&objopener2::trafficchecker, 2.0f);
}

void objopener2::trafficchecker() {
    player = requireComponent<levelmanager>().currentplayer;
    // During the intro no form is under control yet: skip this round and keep checking, or the
    // traffic near the player would never wake for the rest of the level.
    if (!player) {
        invoke(&objopener2::trafficchecker, 5.0f);
        return;
    }
    for (int i = 0; i < paths.size(); ++i) {
        if (i >= cars.size() || !cars[i]) continue;
        SceneObject& car = *cars[i];
        dist = glm::length(player->position() - paths[i]->position());
        DamageManager* damage = car.component<DamageManager>();
        if (!damage) throw MissingReference(car.path() + " has no DamageManager");
        if (dist < 80.0f && !damage->trafficspawner) {
            car.setActive(true);
            damage->requireComponent<PathFollower>().resume();
        } else if (glm::length(player->position() - car.position()) > 120.0f) {
            car.setActive(false);
            damage->requireComponent<PathFollower>().pause();
        }
    }
    invoke(&objopener2::trafficchecker, 5.0f);
}
