/*
 * Forwards the two setup calls to the template loader's registration and the scene loader's
 * install.
 */
#include "engine/content/Register.h"

#include "engine/content/JsonTemplate.h"
#include "engine/content/SceneLoader.h"

namespace engine {

void registerContentComponents() { JsonTemplate::registerLoader(); }

void installContent(World& world, const EngineOptions&) { SceneLoader::install(world); }

} // namespace engine
