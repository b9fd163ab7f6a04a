#pragma once
#include <span>
#include <vector>

#include "engine/core/GameComponent.h"

namespace engine {

/// A ribbon left behind the moving object: a point each time it has moved `minVertexDistance`,
/// each point fading out over `time` seconds of game time. `emitting` false stops adding
/// points; the ribbon already there fades as usual.
class TrailRenderer : public GameComponent {
public:
    float time = 0.5f;               ///< seconds a point lives
    float startWidth = 0.3f;         ///< metres, at the object
    float endWidth = 0;              ///< metres, at the oldest point
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;  ///< metres
    bool emitting = true;

    struct Point {
        Vec3 position;
        double born = 0;             ///< game clock (s)
    };

    static void describe(ClassBuilder<TrailRenderer>& c);

    /// Removes every point.
    void clear();
    /// The live points, oldest first.
    std::span<const Point> points() const { return {points_.data() + head_, points_.size() - head_}; }

    void onActivate() override;
    void onLateFrame() override;

private:
    // A list whose faded points are skipped from the front and dropped in one move now and
    // then: once it has grown to the trail's length, a moving trail allocates nothing.
    std::vector<Point> points_;
    size_t head_ = 0; ///< points_[head_] is the oldest live point
};

} // namespace engine
