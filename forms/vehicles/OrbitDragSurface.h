#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"
#include "engine/ui/UiPointer.h"
#include "forms/vehicles/CarCamera.h"

/// A screen area whose drags orbit the follow camera.
class OrbitDragSurface : public engine::GameComponent, public engine::UiPointerReceiver {
public:
    engine::Ref<CarCamera> rig; ///< found on activation when empty: the first active CarCamera

    static void describe(engine::ClassBuilder<OrbitDragSurface>& c) { c.field(FIELD(rig)); }
    void onActivate() override;
    void onDrag(const engine::UiPointerEvent& e) override;
};
