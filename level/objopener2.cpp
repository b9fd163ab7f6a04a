#include "level/objopener2.h"

#include "combat/DamageManager.h"
#include "engine/device/Device.h"
#include "engine/kits/path/PathFollower.h"
#include "level/levelmanager.h"

using namespace engine;

namespace {
PathFollower& follower(SceneObject& car) {
    if (auto* p = car.component<PathFollower>()) return *p;
    throw MissingReference("no PathFollower on " + car.name());
}
} // namespace

void objopener2::describe(ClassBuilder<objopener2>& c) {
    c.field("player", &objopener2::player)
        .field("cars", &objopener2::cars)
        .field("paths", &objopener2::paths)
        .op("trafficchecker", &objopener2::trafficchecker);
}

void objopener2::onFirstFrame() {
    if (Device::systemMemoryMB() > 1024) invoke("trafficchecker", 2.0f);
}

void objopener2::trafficchecker() {
    levelmanager* level = object().component<levelmanager>();
    if (!level) throw MissingReference("no levelmanager on " + object().name());
    player = level->currentplayer;
    for (int i = 0; i < paths.size(); ++i) {
        if (i >= cars.size() || !cars[i]) continue;
        SceneObject& car = *cars[i];
        dist = glm::length(player->position() - paths[i]->position());
        auto* damage = car.component<DamageManager>();
        if (!damage) throw MissingReference("no DamageManager on " + car.name());
        if (dist < 80.0f && !damage->trafficspawner) {
            car.setActive(true);
            follower(car).resume();
        } else if (glm::length(player->position() - car.position()) > 120.0f) {
            car.setActive(false);
            follower(car).pause();
        }
    }
    invoke("trafficchecker", 5.0f);
}
