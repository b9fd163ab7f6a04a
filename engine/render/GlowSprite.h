#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// A soft glowing disc that always faces the camera, added onto what lies behind it: a street
/// lamp's halo, a lit window, a neon letter seen from afar. It lights nothing around it (no
/// dynamic lights): pair it with an emissive material on the lamp itself. Hidden behind
/// nearer surfaces by the depth test; fogged like the rest. `color`'s alpha scales how
/// bright it adds; `size` is its diameter in metres.
class GlowSprite : public GameComponent {
public:
    Color color{1.0f, 0.85f, 0.55f, 1};
    float size = 1;  ///< metres across

    static void describe(ClassBuilder<GlowSprite>& c);
};

} // namespace engine
