#pragma once
#include "engine/core/GameComponent.h"

namespace engine {
class AnimationController;
}

/// The smash of a form with a melee attack: the attack animation plays while the form's
/// fire buttons are withheld; at the hit the effect shows, and 2 s later it goes and the
/// buttons come back.
class neweffects : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> effect1;

    static void describe(engine::ClassBuilder<neweffects>& c);
    void onFirstFrame() override;
    void Smash();
    void GetBodyEffect();
    void waitoff();

private:
    engine::Ref<engine::AnimationController> robo;
    int totalbtns = 0;
};
