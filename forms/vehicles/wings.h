#pragma once
#include <vector>

#include "engine/core/GameComponent.h"

/// Wing animations that run only while their holder is active.
class wings : public engine::GameComponent {
public:
    std::vector<engine::Ref<engine::SceneObject>> wing; ///< each with an AnimationController

    static void describe(engine::ClassBuilder<wings>& c);
    void onActivate() override { setAll(true); }
    void onDeactivate() override { setAll(false); }

private:
    void setAll(bool on);
};
