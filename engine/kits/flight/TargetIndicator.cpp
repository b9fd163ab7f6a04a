/*
 * Builds a list of screen markers from the live damageables and draws them with immediate-mode
 * lines. During a GUI pass with a main camera, the camera's pose and pixel size go into
 * computeMarkers, which filters by tag, activity and range and then chooses a bracket position or
 * an arrow tip for each target left. The drawing loop reads that result straight away. The list is
 * one member vector refilled by each computation, so a reference returned earlier shows the newer
 * contents.
 */
#include "engine/kits/flight/TargetIndicator.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/render/Camera.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {

void TargetIndicator::describe(ClassBuilder<TargetIndicator>& c) {
    c.field(FIELD(targetTags))
        .field(FIELD(range))
        .field(FIELD(edgeMargin))
        .field(FIELD(markerColor))
        .field(FIELD(arrowColor))
        .field(FIELD(lockColor))
        .field(FIELD(launcher))
        .field(FIELD(cockpitCameras));
}

void TargetIndicator::onCreate() { markers_.reserve(64); }

// One matching tag is enough; with an empty targetTags nothing matches and no marker is made.
bool TargetIndicator::tagged(const SceneObject& o) const {
    for (const auto& t : targetTags)
        if (o.compareTag(t)) return true;
    return false;
}

const std::vector<TargetIndicator::Marker>& TargetIndicator::computeMarkers(const Camera& view, Vec2 screen) {
    markers_.clear();
    const Vec3 eye = view.object().position();
    const SceneObject* locked = launcher ? launcher->lockedTarget() : nullptr;
    const Vec2 centre = screen * 0.5f;
    // Half-size of the rectangle on which arrow tips lie, at least 1 pixel each way so that a
    // margin wider than the screen cannot make it negative. A 1920 x 1080 screen with a margin of
    // 48 gives 912 x 492.
    const Vec2 half = glm::max(centre - Vec2(edgeMargin), Vec2(1));
    for (const auto& e : Damageable::all()) {
        Damageable* d = e.get();
        if (!d) continue;
        SceneObject& o = d->damageableObject();
        if (&o == &object() || !o.activeInScene() || !tagged(o)) continue;
        const Vec3 at = d->hitCentre();
        const float dist = glm::length(at - eye);
        if (dist > range) continue;
        Marker m;
        m.target = Ref<SceneObject>(o);
        m.distance = dist;
        m.locked = &o == locked;
        const Vec3 p = view.worldToScreenPoint(at);
        const Vec2 s(p.x, screen.y - p.y); // top-left origin
        // The depth test is needed beside the bounds test: a point behind the view can still
        // project to x and y inside the screen.
        m.onScreen = p.z > view.nearClip && s.x >= 0 && s.y >= 0 && s.x <= screen.x && s.y <= screen.y;
        if (m.onScreen) {
            m.screen = s;
        } else {
            // The direction in the view's own plane (a projection behind the view mirrors).
            const Vec3 rel = glm::inverse(view.object().rotation()) * (at - eye);
            Vec2 dir(rel.x, -rel.y);
            // A target on the view axis has no sideways direction; pointing down is chosen so that
            // normalize has a length to divide by.
            if (glm::length(dir) < 1e-4f) dir = Vec2(0, 1);
            dir = glm::normalize(dir);
            // Where the ray from the centre leaves the inner rectangle.
            const float tx = std::abs(dir.x) > 1e-5f ? half.x / std::abs(dir.x) : 1e9f;
            // The smaller of the two distances is the side met first. With half 912 x 492 and dir
            // (0.6, 0.8), 912 / 0.6 = 1520 and 492 / 0.8 = 615, so the tip lies 615 pixels out, at
            // (369, 492) from the centre.
            const float ty = std::abs(dir.y) > 1e-5f ? half.y / std::abs(dir.y) : 1e9f;
            m.direction = dir;
            m.screen = centre + dir * std::min(tx, ty);
        }
        markers_.push_back(m);
    }
    return markers_;
}

void TargetIndicator::onImmediateGui() {
    if (!ImmediateGui::active()) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec2 screen = cam->pixelSize();
    for (const Marker& m : computeMarkers(*cam, screen)) {
        if (m.onScreen) {
            // Brackets shrink with distance, never below a finger's width.
            const float s = std::clamp(900.0f / std::max(m.distance, 1.0f), 14.0f, 40.0f), k = s * 0.45f;
            for (int sx = -1; sx <= 1; sx += 2)
                for (int sy = -1; sy <= 1; sy += 2) {
                    // The half-size s is 30 pixels at 30 m; the clamp holds it at 40 nearer than
                    // 22.5 m and at 14 beyond about 64 m.
                    const Vec2 corner = m.screen + Vec2(sx * s, sy * s);
                    ImmediateGui::line(corner, corner - Vec2(sx * k, 0), markerColor, 2);
                    ImmediateGui::line(corner, corner - Vec2(0, sy * k), markerColor, 2);
                }
            char text[16];
            std::snprintf(text, sizeof text, "%d m", int(m.distance));
            ImmediateGui::label(m.screen + Vec2(-30, s + 4), Vec2(60, 20), text, 14, markerColor);
            if (m.locked) {
                const float r = s + 8;
                const Vec2 c = m.screen;
                ImmediateGui::line(c + Vec2(0, -r), c + Vec2(r, 0), lockColor, 3);
                ImmediateGui::line(c + Vec2(r, 0), c + Vec2(0, r), lockColor, 3);
                ImmediateGui::line(c + Vec2(0, r), c + Vec2(-r, 0), lockColor, 3);
                ImmediateGui::line(c + Vec2(-r, 0), c + Vec2(0, -r), lockColor, 3);
            }
        } else {
            // Both vectors are of unit length, so the factors below are pixels: a triangle 22 long
            // and 22 wide at its base.
            const Vec2 d = m.direction, side(-d.y, d.x);
            const Vec2 tip = m.screen, base = tip - d * 22.0f;
            ImmediateGui::line(tip, base + side * 11.0f, arrowColor, 3);
            ImmediateGui::line(tip, base - side * 11.0f, arrowColor, 3);
            ImmediateGui::line(base + side * 11.0f, base - side * 11.0f, arrowColor, 3);
        }
    }
}

} // namespace engine
