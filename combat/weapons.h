#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/CheckedArray.h"
#include "engine/core/ClassBuilder.h"

/// Editor data of an armed form: its visible gun models (0 with launcher 0, 1 with
/// launcher 1, 2 shown while no weapon is out) and its on-screen fire buttons.
class weapons : public engine::GameComponent {
public:
    engine::CheckedArray<engine::Ref<engine::SceneObject>> guns;
    engine::CheckedArray<engine::Ref<engine::SceneObject>> firebuttons;
    static void describe(engine::ClassBuilder<weapons>& c) {
        c.fields(FIELD(guns), FIELD(firebuttons));
    }
};
