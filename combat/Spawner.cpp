#include "combat/Spawner.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

void Spawner::describe(ClassBuilder<Spawner>& c) {
    c.fields(FIELD(Objectman), FIELD(timeSpawn), FIELD(timeSpawnMax), FIELD(enemyCount), FIELD(radiun));
}

void Spawner::onFirstFrame() {
    // The marker is for the editor; in play it is invisible.
    if (auto* r = object().component<MeshRenderer>()) r->setEnabled(false);
}

const std::string& Spawner::spawnTag() {
    if (!tagKnown_ && Objectman) {
        auto probe = Objectman->build(world());
        tag_ = probe->tag();
        tagKnown_ = true;
    }
    return tag_;
}

void Spawner::onFrame() {
    if (!Objectman) throw MissingReference("Objectman not set");
    const int alive = world().countWithTag(spawnTag());
    timeSpawn += 1;
    if (!(enemyCount > float(alive))) return;
    const int interval = timeSpawnMax > 0 ? timeSpawnMax : 10;
    if (timeSpawn < float(interval)) return;
    const int dx = Random::range(-radiun, radiun - 1);
    const int dz = Random::range(-radiun, radiun - 1);
    const Vec3 at = transform().position() + Vec3(float(dx), 20.0f, float(dz));
    SceneObject& copy = world().instantiate(*Objectman, at, math::identity());
    const float x = copy.localScale().x;
    copy.setLocalScale(Vec3(float(Random::range(5, 19)), x, x));
    copy.setActive(true);
    timeSpawn = 0;
}
