#pragma once
#include <vector>

#include "engine/core/GameComponent.h"

/// A switch zone on the road: shows the preview of the vehicle it will hand out and, the
/// first time the player's vehicle enters it, switches that vehicle and goes out of use.
class playertriggerhandler : public engine::GameComponent {
public:
    std::vector<engine::Ref<engine::SceneObject>> TransformPlayer; ///< one preview per entry of Players

    static void describe(engine::ClassBuilder<playertriggerhandler>& c);

    void onActivate() override;
    void onZoneEntered(engine::Collider& other) override;
};
