/*
 * Places this object's camera behind and above a target, and switches between it and a list of
 * other views. The methods share `current_`: negative means the chase camera, otherwise it is an
 * index into `cameras`. Switching changes that index and then calls apply, which enables the
 * matching camera and disables the others. Each late frame handles the switch keys first, then
 * drops a lost view, then moves the chase camera.
 */
#include "engine/kits/flight/FlightViewCamera.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace engine {

void FlightViewCamera::describe(ClassBuilder<FlightViewCamera>& c) {
    c.field(FIELD(target))
        .field(FIELD(distance))
        .field(FIELD(height))
        .field(FIELD(lookAhead))
        .field(FIELD(sharpness))
        .field(FIELD(bankFollow))
        .field(FIELD(switchKey))
        .field(FIELD(switchButton))
        .field(FIELD(cameras))
        .op(OP(AddCamera))
        .op(OP(SwitchCamera))
        .op(OP(ChaseView));
}

void FlightViewCamera::AddCamera(SceneObject* view) {
    if (!view) return;
    for (auto& c : cameras)
        if (c.get() == view) return;
    cameras.emplace_back(view);
    // Turns the new view's camera off if it arrived enabled, unless its index is the current one.
    apply();
}

void FlightViewCamera::SwitchCamera() {
    const int n = int(cameras.size());
    // Skip views that are gone or hidden; back to the chase view after the last.
    int next = current_;
    // With three views, 0 current and 1 hidden, this tries 1 and stops at 2; if 2 is hidden too,
    // it ends at -1.
    for (int tries = 0; tries <= n; ++tries) {
        next = next + 1 >= n ? -1 : next + 1;
        if (next < 0) break;
        SceneObject* v = cameras[size_t(next)].get();
        if (v && v->activeInScene() && v->component<Camera>()) break;
    }
    current_ = next;
    apply();
}

void FlightViewCamera::ChaseView() {
    current_ = -1;
    apply();
}

// Falls back to this object's own camera when the index is out of range or the view is gone.
Camera* FlightViewCamera::activeCamera() const {
    if (current_ >= 0 && size_t(current_) < cameras.size())
        if (SceneObject* v = cameras[size_t(current_)].get()) return v->component<Camera>();
    return object().component<Camera>();
}

void FlightViewCamera::apply() {
    for (size_t i = 0; i < cameras.size(); ++i)
        if (SceneObject* v = cameras[i].get())
            if (Camera* c = v->component<Camera>()) c->setEnabled(int(i) == current_);
    if (Camera* own = object().component<Camera>()) own->setEnabled(current_ < 0);
}

void FlightViewCamera::onFirstFrame() {
    apply();
    // Snaps because a smoothed step with dt 0 would not move the camera at all.
    follow(0, true);
}

void FlightViewCamera::follow(float dt, bool snap) {
    SceneObject* t = target.get();
    if (!t || !t->activeInScene()) return; // stays where it was: looking at the wreck
    const Vec3 tp = t->position();
    const Vec3 f = t->forward();
    // A nose pointing straight up or down has no horizontal part to normalize, so +z stands in.
    const Vec3 flat = glm::length(Vec3(f.x, 0, f.z)) > 1e-3f ? glm::normalize(Vec3(f.x, 0, f.z)) : Vec3(0, 0, 1);
    // Behind along the flight path, lifted; the climb tilts the view with it.
    const Vec3 wanted = tp - glm::normalize(flat * 0.6f + f * 0.4f) * distance + Vec3(0, height, 0);
    Vec3 at = wanted;
    if (!snap) {
        // Exponential smoothing keeps the pace independent of frame rate: two steps of dt close
        // the same share of a fixed gap as one of 2 * dt.
        const float k = 1.0f - std::exp(-sharpness * dt);
        at = object().position() + (wanted - object().position()) * k;
    }
    const Vec3 up = glm::normalize(Vec3(0, 1, 0) * (1.0f - bankFollow) + t->up() * bankFollow);
    object().setPositionAndRotation(at, math::lookRotation(tp + f * lookAhead - at, up));
}

void FlightViewCamera::onLateFrame() {
    if (Input::keyPressed(switchKey) || Input::keyPressed(switchButton)) SwitchCamera();
    if (current_ >= 0) {
        SceneObject* v = size_t(current_) < cameras.size() ? cameras[size_t(current_)].get() : nullptr;
        if (!v || !v->activeInScene()) ChaseView();
    }
    // The chase camera keeps following behind the cockpit view, so switching back is smooth.
    follow(GameTime::frameTime(), !placed_);
    placed_ = true;
}

} // namespace engine
