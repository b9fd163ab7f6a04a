#pragma once
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/GameComponent.h"

namespace engine {

/// How a PathFollower goes on at the end of its way.
enum class PathMode { Loop, PingPong, Once };
constexpr EnumNames<3> enumNames(PathMode) { return {"path mode", {"loop", "pingpong", "once"}}; }

/// Moves its object along waypoints at a constant speed, on game time. The waypoints are
/// the children of `path` (their world positions, read every frame so a moving path carries
/// its followers) or, without a path, `points` in world space. Modes: "loop" (back to the
/// first point), "pingpong" (turn back at each end), "once" (stop at the last point).
/// Paused or with its object inactive, it holds its place and resumes from there.
class PathFollower : public GameComponent {
public:
    Ref<SceneObject> path;
    std::vector<Vec3> points;
    float speed = 5.0f;              ///< units per second
    PathMode mode = PathMode::Loop;  ///< data: "loop", "pingpong" or "once"
    bool faceDirection = true;       ///< turn the forward axis along the way
    bool startAtFirstPoint = true;   ///< false: start from the first point as the next target

    static void describe(ClassBuilder<PathFollower>& c);

    void pause();
    /// Pauses after `seconds` of game time (0: at once).
    void pauseAfter(float seconds);
    void resume();
    /// Starts over on the waypoints as they are now (new `points` or a new `path`): the next
    /// frame puts the object on the first point (or, with `startAtFirstPoint` false, heads
    /// from where it stands to the first); the distance travelled and a finished "once" path
    /// are reset, a pause is kept.
    void restart();
    bool paused() const { return paused_; }
    /// True once a "once" path has reached its last point.
    bool finished() const { return finished_; }
    /// Distance travelled along the path since the start (units).
    double travelled() const { return travelled_; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    int pointCount() const;
    Vec3 point(int i) const;
    void gather();
    void place(const Vec3& at, const Vec3& dir);

    std::vector<Vec3> gathered_;
    Vec3 at_{0};
    int next_ = 0;
    int dir_ = 1;
    bool started_ = false;
    bool paused_ = false;
    bool finished_ = false;
    float pauseTimer_ = -1;
    double travelled_ = 0;
};

} // namespace engine
