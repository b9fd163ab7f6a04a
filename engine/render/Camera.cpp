/*
 * Turns a camera's settings and its object's position and rotation into view and projection
 * matrices, and uses them to convert between world points and pixels. Space is left-handed with +z
 * ahead, and clip depth runs from -1 to 1. worldToScreenPoint and screenPointToRay take their size
 * and aspect from pixelSize, so the two conversions match. All cameras share g_screen as the size
 * of the screen.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
Vec2 g_screen{1280, 720};
}

void Camera::describe(ClassBuilder<Camera>& c) {
    c.fields(FIELD(fieldOfView), FIELD(orthographic), FIELD(orthographicSize), FIELD(nearClip),
             FIELD(farClip), FIELD(clearColor), FIELD(clearFlags), FIELD(depth), FIELD(cullingMask),
             FIELD(viewport), FIELD(targetTexture), FIELD(fog));
}

Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : w->findAll<Camera>()) {
        if (!c->enabled()) continue;
        // A tagged camera ends the search; the first enabled one is kept in case no tag turns up.
        if (c->object().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::setScreenSize(int width, int height) { g_screen = Vec2(std::max(width, 1), std::max(height, 1)); }
Vec2 Camera::screenSize() { return g_screen; }

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = object();
    // The object's scale is left out, so a scaled parent does not distort the view.
    const Mat4 world = glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    const float n = std::max(nearClip, 1e-4f);
    // Far stays beyond near even with bad settings, as equal planes would divide by zero in the
    // projection.
    const float f = std::max(farClip, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(math::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

Vec2 Camera::pixelSize() const {
    if (targetTexture) return Vec2(targetTexture->width(), targetTexture->height());
    // A viewport width of 0.25 on a 1280 pixel screen gives 320.
    return g_screen * Vec2(std::max(viewport.z, 1e-4f), std::max(viewport.w, 1e-4f));
}

float Camera::aspect() const {
    const Vec2 s = pixelSize();
    return s.x / std::max(s.y, 1.0f);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix(aspect()) * view;
    // Points in the camera's own plane have w near 0; the floor avoids dividing by it.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    const Vec2 size = pixelSize();
    return Vec3((ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, view.z);
}

Ray Camera::screenPointToRay(Vec2 pixel) const {
    const Vec2 size = pixelSize();
    const Vec2 ndc = pixel / size * 2.0f - 1.0f;
    const Mat4 inv = glm::inverse(projectionMatrix(aspect()) * viewMatrix());
    // The same pixel is taken back to the near plane (-1) and the far plane (1); the ray starts on
    // the near one.
    Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
    a /= a.w;
    b /= b.w;
    return Ray{Vec3(a), glm::normalize(Vec3(b) - Vec3(a))};
}

} // namespace engine
