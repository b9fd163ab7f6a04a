#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/kits/tween/Tween.h"

#include "engine/ui/UiImage.h"

namespace engine {

class SceneObject;

/// Moves, rotations and fades over time, on game time (a time scale of 0 holds them).
/// Start values are taken when the tween is made; at its duration a tween writes its exact
/// end value, then calls its completion callback once. A duration of 0 writes the end value
/// at once (the callback follows in the same frame's tween pass). Tweens of a destroyed
/// target end silently. The default ease is Ease::OutQuad.
///
/// Tweens advance in the TweenSystem, which installKits() adds to the world.
class TweenService {
public:
    static Tween& moveLocalX(SceneObject& target, float to, float seconds);
    static Tween& moveLocalY(SceneObject& target, float to, float seconds);
    static Tween& moveLocalZ(SceneObject& target, float to, float seconds);
    /// To a world position.
    static Tween& moveTo(SceneObject& target, Vec3 world, float seconds);
    static Tween& moveLocalTo(SceneObject& target, Vec3 local, float seconds);
    /// To world Euler angles (degrees) or a world rotation, along the shortest arc.
    static Tween& rotateTo(SceneObject& target, Vec3 eulerDeg, float seconds);
    static Tween& rotateTo(SceneObject& target, Quat rotation, float seconds);
    static Tween& rotateLocalTo(SceneObject& target, Vec3 eulerDeg, float seconds);
    static Tween& rotateLocalTo(SceneObject& target, Quat rotation, float seconds);
    /// Blendable: turns the local rotation by `eulerDeg` in total over the duration, on top of
    /// whatever else rotates the object meanwhile (other rotateAdd tweens included).
    static Tween& rotateAdd(SceneObject& target, Vec3 eulerDeg, float seconds);
    /// Any float owned by a component (an alpha, a volume): `set` receives each value.
    static Tween& value(GameComponent& owner, float from, float to, float seconds, std::function<void(float)> set);
    /// The colour alpha of an image (or text), from its current value.
    static Tween& fadeAlpha(UiGraphic& image, float to, float seconds) {
        Ref<UiGraphic> ref(&image);
        return value(image, image.color.a, to, seconds, [ref](float a) {
            if (ref) ref->color.a = a;
        });
    }

    /// Every tween of the object (not of its children).
    static void pause(SceneObject& target);
    static void resume(SceneObject& target);
    /// Ends them without their callbacks.
    static void kill(SceneObject& target);
    static void killAll();
    static bool isTweening(const SceneObject& target);
    static int activeCount();
    /// A tween by id, nullptr once it has ended.
    static Tween* find(uint64_t id);

    /// Advances every tween by `dt` seconds of game time (the TweenSystem calls it); with
    /// `world`, only the tweens of that world's objects.
    static void update(float dt, const World* world = nullptr);

private:
    static Tween& make(Tween::Kind kind, SceneObject& target, float seconds);
    static Tween& moveLocalAxis(SceneObject& target, int axis, float to, float seconds);
};

/// Runs the tweens once per frame after delayed calls and routines.
class TweenSystem : public EngineSystem {
public:
    int order() const override { return -10; }
    void frame(World& world, float dt) override;
};

} // namespace engine
