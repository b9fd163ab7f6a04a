/*
 * Finds the level's link by dynamic_cast, from the live report or among an object's components,
 * with nullptr when neither yields one.
 */
#include "combat/LevelLink.h"

#include "engine/core/GameComponent.h"

LevelLink* LevelLink::current() {
    return LevelReport::isLive() ? dynamic_cast<LevelLink*>(&LevelReport::live()) : nullptr;
}

LevelLink* LevelLink::on(const engine::SceneObject& object) {
    for (auto& c : object.allComponents())
        if (auto* l = dynamic_cast<LevelLink*>(c.get())) return l;
    return nullptr;
}
