#pragma once
#include <vector>

#include "engine/core/GameComponent.h"

namespace engine {

/// What an effect sees of the view it is drawn for.
struct EffectView {
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
};

/// Where an effect puts its quads for one view: world-space corners, counter-clockwise or
/// not (effects draw both sides), a colour per corner. `round` quads are soft discs (as
/// particles), the others flat (as trails). Blended over the scene, fogged, after the
/// particles; the lists are kept by the renderer, so a steady frame allocates nothing.
class EffectSink {
public:
    virtual ~EffectSink() = default;
    virtual void quad(const Vec3 corners[4], const Color colors[4], bool round) = 0;
};

/// A component that draws camera-facing quads of its own each frame (weather, for one),
/// for code outside engine/render: the renderer calls `drawQuads` once per camera that sees
/// the object's layer.
class EffectSource : public GameComponent {
public:
    virtual void drawQuads(const EffectView& view, EffectSink& sink) const = 0;
};

} // namespace engine
