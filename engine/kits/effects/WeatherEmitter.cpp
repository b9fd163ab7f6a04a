/*
 * Simulates rain, snow or leaves as particles in an upright column that follows the active camera,
 * or this object when there is none. fill() starts with a full column; after that simulate() moves
 * the drops, respawns those left behind, removes the landed ones and emits new ones at the top.
 * drawQuads() only reads the resulting drops and splashes. This object's height serves as the
 * ground level.
 */
#include "engine/kits/effects/WeatherEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
constexpr float kRainStreakSeconds = 0.04f; ///< a streak is as long as a drop falls in this time
constexpr float kSplashSeconds = 0.25f;
} // namespace

void WeatherEmitter::describe(ClassBuilder<WeatherEmitter>& c) {
    c.fields(FIELD(kind), FIELD(rate), FIELD(radius), FIELD(height), FIELD(wind), FIELD(splashes));
}

void WeatherEmitter::onCreate() {
    // Both lists are capped at these sizes when they grow, so they do not reallocate during play.
    drops_.reserve(kMaxDrops);
    splashes_.reserve(kMaxSplashes);
}

void WeatherEmitter::onActivate() { fill(); }

void WeatherEmitter::fill() {
    // A fresh column wherever the camera is now, already full: weather does not start from
    // an empty sky each time a place is shown.
    drops_.clear();
    splashes_.clear();
    emitDebt_ = 0;
    Vec3 at = object().position();
    activeCamera(at);
    centre_ = at;
    const Kind k = kind;
    filledKind_ = kind;
    // The time to fall through the whole column, which times the rate gives the steady number of
    // drops. Snow with height 13 takes 26 / 1.3 = 20 s, so a rate of 50 means about 1000 drops
    // before the cap.
    const float fall = 2 * std::max(height, 1.0f) / fallSpeed(k);
    const int steady = std::min(kMaxDrops, int(std::max(rate, 0.0f) * fall));
    for (int i = 0; i < steady; ++i) {
        drops_.emplace_back();
        spawn(drops_.back(), at, k, at.y - std::max(height, 1.0f) + 2 * std::max(height, 1.0f) * random01());
    }
}

float WeatherEmitter::fallSpeed(Kind k) const { return k == Kind::Rain ? 14.0f : k == Kind::Snow ? 1.3f : 2.2f; }

float WeatherEmitter::random01() {
    // A xorshift step on the emitter's own state, separate from the shared Random. The state must
    // not be zero, since zero stays zero. The top 24 bits of the 64-bit state fit a float exactly,
    // giving 0 up to but not including 1.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return float(rng_ >> 40) / float(1 << 24);
}

// The square root evens out the density: without it drops would crowd the centre, because the area
// grows with the square of the radius.
void WeatherEmitter::spawn(Drop& d, Vec3 centre, Kind k, float atHeight) {
    // Uniform over the disc; upwind by half the fall's drift, so the column stays centred.
    const float r = std::max(radius, 0.5f) * std::sqrt(random01()), a = 6.2831853f * random01();
    const float speed = fallSpeed(k) * (0.85f + 0.3f * random01());
    // (At most a fifth of the radius, so every drop starts inside the kept column.)
    Vec2 upwind = -Vec2(wind.x, wind.z) * (std::max(height, 1.0f) / speed);
    const float most = std::max(radius, 0.5f) * 0.2f;
    // With radius 10 the limit is 2, so a drift of 3 is scaled by 2/3 and keeps its direction.
    if (glm::length(upwind) > most) upwind *= most / glm::length(upwind);
    d.position = Vec3(centre.x + r * std::cos(a) + upwind.x, atHeight, centre.z + r * std::sin(a) + upwind.y);
    d.velocity = Vec3(wind.x, wind.y - speed, wind.z);
    d.phase = 6.2831853f * random01();
    d.tone = uint8_t(random01() * 3.0f) % 3;
}

// Prefers the first enabled camera tagged MainCamera, then the first enabled one; cameras that
// draw into a texture are passed over. When none qualifies, `at` is left as it was, so callers
// preset it with a fallback.
bool WeatherEmitter::activeCamera(Vec3& at) const {
    const Camera* tagged = nullptr;
    const Camera* first = nullptr;
    world().forEach<Camera>([&](const Camera& c) {
        if (!c.enabled() || c.targetTexture) return;
        if (!tagged && c.object().compareTag("MainCamera")) tagged = &c;
        if (!first) first = &c;
    });
    const Camera* c = tagged ? tagged : first;
    if (!c) return false;
    at = c->object().position();
    return true;
}

void WeatherEmitter::onFrame() {
    if (kind != filledKind_) fill(); // changed in play: the new weather at once
    Vec3 at = object().position();
    activeCamera(at);
    simulate(GameTime::frameTime(), at);
}

void WeatherEmitter::simulate(float dt, Vec3 centre) {
    centre_ = centre;
    const Kind k = kind;
    const float top = centre.y + std::max(height, 1.0f);
    const float ground = object().position().y;
    // Drops end at the ground or at the column's bottom, whichever is higher. With the camera 30
    // above the ground and height 10 they vanish at 20 above it, and the ground test below keeps
    // them from splashing.
    const float floor = std::max(ground, centre.y - std::max(height, 1.0f));
    const float r = std::max(radius, 0.5f);
    for (size_t i = 0; i < splashes_.size();) {
        splashes_[i].age += dt;
        if (splashes_[i].age >= kSplashSeconds) {
            // The last entry fills the gap, so the index stays put and the moved entry is handled
            // next. The order of the list is not kept.
            splashes_[i] = splashes_.back();
            splashes_.pop_back();
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < drops_.size();) {
        Drop& d = drops_[i];
        d.position += d.velocity * dt;
        d.phase += dt * (k == Kind::Leaves ? 5.0f : 1.5f);
        if (k != Kind::Rain) d.position.x += std::sin(d.phase) * dt * (k == Kind::Leaves ? 1.2f : 0.4f);
        // Left behind by the camera: back into the column, at the same height.
        const float dx = d.position.x - centre.x, dz = d.position.z - centre.z;
        // 1.44 is 1.2 squared: a drop may start at the radius plus a fifth of it upwind, so a
        // tighter limit could respawn fresh drops at once.
        if (dx * dx + dz * dz > r * r * 1.44f) spawn(d, centre, k, std::min(d.position.y, top));
        if (d.position.y <= floor) {
            if (k == Kind::Rain && splashes && d.position.y <= ground && splashes_.size() < size_t(kMaxSplashes))
                splashes_.push_back({Vec3(d.position.x, ground + 0.02f, d.position.z), 0});
            // This overwrites the drop that `d` refers to, so the splash above has to read its
            // position first.
            drops_[i] = drops_.back();
            drops_.pop_back();
            continue;
        }
        ++i;
    }
    // Fractions carry over between frames: a rate of 100 at 0.016 s adds 1.6, which emits one drop
    // and keeps 0.6.
    emitDebt_ += std::max(rate, 0.0f) * dt;
    while (emitDebt_ >= 1) {
        emitDebt_ -= 1;
        // The debt is paid even when the list is full, so no burst follows once room appears.
        if (drops_.size() >= size_t(kMaxDrops)) continue;
        drops_.emplace_back();
        spawn(drops_.back(), centre, k, top);
    }
}

void WeatherEmitter::drawQuads(const EffectView& view, EffectSink& sink) const {
    const Kind k = kind;
    static const Color leafTones[3] = {{0.55f, 0.32f, 0.12f, 1}, {0.8f, 0.45f, 0.1f, 1}, {0.55f, 0.6f, 0.15f, 1}};
    for (const Drop& d : drops_) {
        Vec3 c[4];
        Color col[4];
        if (k == Kind::Rain) {
            // A streak along the drop's path, facing the camera, fading toward its tail.
            const Vec3 tail = d.position - d.velocity * kRainStreakSeconds;
            // Perpendicular to both the path and the line to the camera, then scaled to a
            // half-width of 0.012. Looking straight along the path makes the product vanish, so
            // the view's right axis stands in.
            Vec3 side = glm::cross(d.velocity, view.position - d.position);
            const float len = glm::length(side);
            side = len > 1e-5f ? side * (0.012f / len) : view.right * 0.012f;
            c[0] = tail - side, c[1] = tail + side, c[2] = d.position + side, c[3] = d.position - side;
            col[0] = col[1] = Color(0.72f, 0.77f, 0.85f, 0.0f);
            col[2] = col[3] = Color(0.78f, 0.82f, 0.9f, 0.5f);
            sink.quad(c, col, false);
        } else if (k == Kind::Snow) {
            const Vec3 r = view.right * 0.05f, u = view.up * 0.05f;
            c[0] = d.position - r - u, c[1] = d.position + r - u, c[2] = d.position + r + u, c[3] = d.position - r + u;
            col[0] = col[1] = col[2] = col[3] = Color(0.95f, 0.97f, 1.0f, 0.9f);
            sink.quad(c, col, true);
        } else {
            // A leaf tumbling: a small quad whose plane turns with its phase.
            const float s = std::sin(d.phase), co = std::cos(d.phase);
            // At phase 0 the half-axes are (0.08, 0, 0) and (0, 0.024, 0.06), a nearly flat leaf.
            const Vec3 a = Vec3(co, s * 0.6f, s * 0.4f) * 0.08f, b = Vec3(-s * 0.3f, co * 0.4f, co) * 0.06f;
            c[0] = d.position - a - b, c[1] = d.position + a - b, c[2] = d.position + a + b, c[3] = d.position - a + b;
            col[0] = col[1] = col[2] = col[3] = leafTones[d.tone % 3];
            sink.quad(c, col, false);
        }
    }
    for (const Splash& s : splashes_) {
        // A ring lying on the ground, growing and fading.
        const float t = s.age / kSplashSeconds, r = 0.04f + 0.18f * t;
        // Halfway through its life a splash has a half-size of 0.04 + 0.09 = 0.13 and an alpha of
        // 0.225.
        const Vec3 x(r, 0, 0), z(0, 0, r);
        const Vec3 c[4] = {s.position - x - z, s.position + x - z, s.position + x + z, s.position - x + z};
        const Color col(0.8f, 0.85f, 0.92f, 0.45f * (1 - t));
        const Color cs[4] = {col, col, col, col};
        sink.quad(c, cs, true);
    }
}

} // namespace engine
