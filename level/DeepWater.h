#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

/// A place's deep water (the sea, the river, a lake): a form under control that sinks below
/// the surface there is lifted back onto the nearest point of the shore, at the cost of
/// `penalty` hit points from the forms' shared pool (never below 1: the water sets a form
/// back, it does not end the level). The water has no ground of its own, only a bed far
/// below, so a form that gets in (the flying car landing, a car over a kerb) cannot walk out.
class DeepWater : public engine::GameComponent {
public:
    float surface = 0.0f;                  ///< the water's height (m)
    float depth = 1.0f;                    ///< how far below the surface a form is in (m)
    engine::CheckedArray<float> areas;     ///< rectangles of water, 4 numbers each: minX, minZ, maxX, maxZ
    engine::CheckedArray<float> shore;     ///< points to come back at, 3 numbers each: x, y, z
    int penalty = 300;

    static void describe(engine::ClassBuilder<DeepWater>& c);
    void onFirstFrame() override;
    void onFrame() override;

    /// Lifts `form` out when it is in the water: true when it did (and took the penalty).
    bool rescue(engine::SceneObject& form);
    /// Whether a point is below the surface in one of the areas.
    bool under(const engine::Vec3& p) const;
    /// The shore point nearest to p (p itself when there is none).
    engine::Vec3 nearestShore(const engine::Vec3& p) const;
};
