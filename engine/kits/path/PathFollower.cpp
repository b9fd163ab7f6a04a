/*
 * Moves an object along a list of waypoints by spending a distance budget each frame. onFrame()
 * refreshes the list through gather(), walks at_ toward point next_, picks the following point
 * according to the mode, and writes the result with place(). at_ is the authority on position: the
 * object is set from it every unpaused frame once there are points, so moves made elsewhere are
 * overwritten.
 */
#include "engine/kits/path/PathFollower.h"

#include <algorithm>

#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"

namespace engine {

void PathFollower::describe(ClassBuilder<PathFollower>& c) {
    c.fields(FIELD(path), FIELD(points), FIELD(speed), FIELD(mode), FIELD(faceDirection),
             FIELD(startAtFirstPoint))
        .ops(OP(pause), OP(resume), OP(pauseAfter), OP(restart));
}

void PathFollower::pause() {
    paused_ = true;
    pauseTimer_ = -1;
}

void PathFollower::pauseAfter(float seconds) {
    // Written as a negation so that NaN pauses at once as well. The timer runs only while
    // unpaused, and resume() cancels it.
    if (!(seconds > 0)) pause();
    else pauseTimer_ = seconds;
}

void PathFollower::resume() {
    paused_ = false;
    pauseTimer_ = -1;
}

void PathFollower::restart() {
    // Clearing started_ makes the next unpaused onFrame() choose at_ and next_ afresh.
    started_ = false;
    finished_ = false;
    dir_ = 1;
    next_ = 0;
    travelled_ = 0;
}

void PathFollower::gather() {
    // clear() keeps the capacity, so refilling every frame does not normally allocate.
    gathered_.clear();
    if (SceneObject* p = path.get())
        for (auto& ch : p->children()) gathered_.push_back(ch->position());
    else
        gathered_.insert(gathered_.end(), points.begin(), points.end());
}

int PathFollower::pointCount() const { return int(gathered_.size()); }
Vec3 PathFollower::point(int i) const { return gathered_[size_t(i)]; }

void PathFollower::place(const Vec3& at, const Vec3& dir) {
    object().setPosition(at);
    if (faceDirection && glm::dot(dir, dir) > 1e-10f) object().setRotation(math::lookRotation(glm::normalize(dir)));
}

void PathFollower::onCreate() {
    // Room for the way's points now (the scene's load), not when the follower first moves.
    gathered_.reserve(std::max(points.size(), path ? path->children().size() : size_t(0)));
}

void PathFollower::onFirstFrame() {
    gather();
    // started_ stays false without points, so onFrame() can start the walk once some appear.
    if (pointCount() == 0) return;
    started_ = true;
    if (startAtFirstPoint) {
        at_ = point(0);
        next_ = pointCount() > 1 ? 1 : 0;
        place(at_, pointCount() > 1 ? point(1) - at_ : Vec3(0));
    } else {
        at_ = object().position();
        next_ = 0;
    }
}

void PathFollower::onFrame() {
    if (paused_) return;
    float dt = GameTime::frameTime();
    if (pauseTimer_ >= 0) {
        pauseTimer_ -= dt;
        if (pauseTimer_ <= 0) {
            // pauseTimer_ is zero or negative here: 0.010 s left and a 0.016 s frame give -0.006,
            // so dt becomes 0.010. This must precede pause(), which resets the timer.
            dt += pauseTimer_; // move only up to the moment the pause falls due
            pause();
        }
    }
    gather();
    const int n = pointCount();
    if (n == 0) return;
    if (!started_) {
        started_ = true;
        if (startAtFirstPoint) {
            at_ = point(0);
            next_ = n > 1 ? 1 : 0;
        } else {
            at_ = object().position();
            next_ = 0;
        }
    }
    // The list may have shrunk since the last frame.
    if (next_ >= n) next_ = n - 1;
    if (finished_ || n < 2 || !(speed > 0) || dt <= 0) {
        object().setPosition(at_);
        return;
    }
    float left = speed * dt;
    Vec3 heading = point(next_) - at_;
    // Walk from point to point; a bounded count keeps a degenerate path from spinning.
    for (int guard = 0; guard < 4 * n + 4 && left > 0; ++guard) {
        const Vec3 target = point(next_);
        const Vec3 d = target - at_;
        const float dist = glm::length(d);
        if (dist > 1e-6f) heading = d;
        if (dist > left) {
            at_ += d * (left / dist);
            travelled_ += left;
            left = 0;
            break;
        }
        at_ = target;
        travelled_ += dist;
        left -= dist;
        // Arrived at a waypoint: choose the next one.
        if (mode == PathMode::PingPong) {
            // With three points, reaching index 2 going forward flips dir_ to -1 and heads for 1.
            // This needs at least two points, which the check above ensures.
            if (next_ + dir_ >= n || next_ + dir_ < 0) dir_ = -dir_;
            next_ += dir_;
        } else if (mode == PathMode::Once) {
            if (next_ + 1 >= n) {
                finished_ = true;
                break;
            }
            ++next_;
        } else {
            next_ = (next_ + 1) % n;
        }
    }
    place(at_, heading);
}

} // namespace engine
