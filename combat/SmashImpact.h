#pragma once
#include "engine/core/GameComponent.h"

/// The blow of a smash: when its object (the smash's hit effect) shows, everything within
/// `radius` metres takes up to `damage` points, less toward the edge. The form that smashes
/// is spared.
class SmashImpact : public engine::GameComponent {
public:
    float radius = 6.0f; ///< metres
    int damage = 300;    ///< points at the centre

    static void describe(engine::ClassBuilder<SmashImpact>& c);
    void onActivate() override;
};
