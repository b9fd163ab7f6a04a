#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/kits/tween/Ease.h"

namespace engine {

/// One running tween. The TweenService owns it; the reference it hands out is for setting
/// the ease and the callback right away (it is reused once the tween has ended), keep
/// `id()` to find it again.
class Tween {
public:
    enum class Kind { MoveLocalAxis, Move, MoveLocal, Rotate, RotateLocal, RotateAdd, Value };

    Tween& setEase(Ease e) { ease_ = e; return *this; }
    /// Runs once, when the tween reaches its end (not when it is killed).
    Tween& onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
    /// Waits this much game time before it starts moving.
    Tween& setDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }

    uint64_t id() const { return id_; }
    bool paused() const { return paused_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    SceneObject* target() const { return target_.get(); }

private:
    friend class TweenService;
    bool step(float dt);     ///< true once it has ended
    void apply(float eased);

    Kind kind_ = Kind::Move;
    Ref<SceneObject> target_;
    Ref<GameComponent> owner_;     ///< Value tweens: the component whose value is tweened
    int axis_ = 0;
    Vec3 fromV_{0}, toV_{0};
    Quat fromQ_{1, 0, 0, 0}, toQ_{1, 0, 0, 0}, appliedQ_{1, 0, 0, 0};
    float fromF_ = 0, toF_ = 0;
    std::function<void(float)> setter_;
    std::function<void()> onComplete_;
    Ease ease_ = Ease::OutQuad;
    float duration_ = 0;
    float elapsed_ = 0;
    float delay_ = 0;
    uint64_t id_ = 0;
    bool live_ = false;
    bool paused_ = false;
    bool done_ = false;
};

} // namespace engine
