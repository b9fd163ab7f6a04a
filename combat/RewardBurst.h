#pragma once
#include <vector>

#include "engine/core/GameComponent.h"

/// The coins that leap out of a paying wreck: each time its object is activated, its
/// children (the coins) fly up and outward from where they sit, spinning, shrink away in
/// the last third of `showTime`, and the object hides itself. Restarting it (deactivate,
/// activate) plays it again from the start.
class RewardBurst : public engine::GameComponent {
public:
    float showTime = 1.2f;  ///< seconds from the leap to hiding
    float rise = 3.5f;      ///< metres the coins climb
    float spread = 1.6f;    ///< metres they move outward
    float spin = 540.0f;    ///< degrees per second about the vertical axis

    static void describe(engine::ClassBuilder<RewardBurst>& c);
    void onCreate() override;
    void onActivate() override;
    void onFrame() override;

private:
    void takeRest();
    void pose(float u);
    struct Rest {
        engine::Vec3 position;
        engine::Vec3 scale;
        engine::Vec3 euler;
    };
    std::vector<Rest> rest_; ///< each coin's editor pose, taken at the first activation
    float age_ = 0;          ///< seconds since the last activation
};
