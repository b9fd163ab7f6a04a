/*
 * Does the tag lookup once at creation, so readers of manager need no search.
 */
#include "level/objstopass.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

using namespace engine;

void objstopass::describe(ClassBuilder<objstopass>& c) { c.field(FIELD(manager)); }

void objstopass::onCreate() { manager = Ref<SceneObject>(world().findWithTag("manager")); }
