/*
 * Passes drags on to the camera in rig. An empty rig is filled with the first live camera, on
 * activation or at the next drag; when none is found the drag is dropped.
 */
#include "forms/vehicles/OrbitDragSurface.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

void OrbitDragSurface::onActivate() {
    if (rig) return;
    for (CarCamera* c : world().findAll<CarCamera>())
        if (c->live()) {
            rig = Ref<CarCamera>(c);
            return;
        }
}

void OrbitDragSurface::onDrag(const UiPointerEvent& e) {
    if (!rig) {
        onActivate(); // the rigs come and go with the forms
        if (!rig) return;
    }
    Log::debug("OrbitDragSurface: drag for " + rig->object().name());
    rig->OnDrag(e.delta);
}
