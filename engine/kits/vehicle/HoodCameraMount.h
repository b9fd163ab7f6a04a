#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

namespace engine {

/// Marks where a vehicle's hood view sits (its object's pose, on the vehicle). A camera rig
/// parented here calls FixShake, which keeps the mount level with the body's heading so the
/// suspension's small pitch and roll do not shake the view.
class HoodCameraMount : public GameComponent {
public:
    float levelling = 0.8f; ///< how much of the body's pitch and roll the view takes out (0..1)
    static void describe(ClassBuilder<HoodCameraMount>& c) {
        c.field(FIELD(levelling)).op(OP(FixShake));
    }
    void FixShake() { fixing_ = true; }
    void onLateFrame() override;

private:
    bool fixing_ = false;
    bool rested_ = false;
    Quat rest_{1, 0, 0, 0};
};

} // namespace engine
