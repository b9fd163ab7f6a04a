/*
 * Deals area damage and animates the fireball, two jobs that run independently of each other. The
 * static blast() gathers candidates from the damageable grid, works out each one's share and then
 * deals the hits in a second pass. detonate() places and restarts the pooled object, and onFrame()
 * scales its ball by age until it switches the object off.
 */
#include "engine/kits/launcher/LauncherExplosion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameTime.h"
#include "engine/kits/launcher/Damageable.h"

namespace engine {

namespace {
struct PendingHit {
    Damageable::Entry entry;
    int damage;
};
// Reused by every blast: damage is dealt after the scan, since a death changes the list.
std::vector<PendingHit>& scratch() {
    static std::vector<PendingHit> v = [] {
        std::vector<PendingHit> s;
        s.reserve(256);
        return s;
    }();
    return v;
}

// Without a killer nobody is spared.
bool spared(const SceneObject& target, const SceneObject* killer) {
    return killer && (&target == killer || target.isDescendantOf(*killer));
}
} // namespace

// The negated test also rejects a NaN radius. For damage 50, radius 8 and distance 2 the share is
// 0.75, and 37.5 rounds to 38.
int LauncherExplosion::falloff(int damage, float radius, float distance) {
    if (!(radius > 0) || distance >= radius) return 0;
    const float share = 1.0f - std::max(0.0f, distance) / radius;
    return int(std::lround(float(damage) * share));
}

int LauncherExplosion::blast(const Vec3& at, float radius, int damage, SceneObject* killer) {
    if (!(radius > 0) || damage <= 0) return 0;
    auto& hits = scratch();
    hits.clear();
    for (const auto& e : Damageable::near(at, radius)) {
        Damageable* d = e.get();
        if (!d || spared(d->damageableObject(), killer)) continue;
        // Measured to the surface of the hit sphere: a centre 5 m away with radius 1 counts as 4
        // m, and a blast inside the sphere as 0. Candidates that are really out of reach get 0
        // from falloff() and drop out.
        const float distance = std::max(0.0f, glm::length(d->hitCentre() - at) - d->hitRadius());
        const int dealt = falloff(damage, radius, distance);
        if (dealt >= 1) hits.push_back({e, dealt});
    }
    int count = 0;
    // Looked up again because an earlier hit in this loop may have destroyed the component; such a
    // target is neither touched nor counted.
    for (const auto& h : hits)
        if (Damageable* d = h.entry.get()) {
            d->hit(h.damage, killer);
            ++count;
        }
    hits.clear();
    return count;
}

void LauncherExplosion::detonate(const Vec3& at, float radius) {
    radius_ = std::max(0.5f, radius);
    age_ = 0;
    object().setPosition(at);
    if (ball) ball->setLocalScale(Vec3(0.3f * radius_));
    object().setActive(false); // restarts the sparks of a recycled blast
    object().setActive(true);
}

void LauncherExplosion::onFrame() {
    age_ += GameTime::frameTime();
    if (age_ >= showTime) {
        object().setActive(false);
        return;
    }
    if (ball) {
        // Swells to the blast's size in a quarter of a second, then shrinks away.
        const float grow = std::min(1.0f, age_ / 0.25f);
        // With showTime 0.7 and an age of 0.475 s, fade is 1 - 0.225 / 0.45 = 0.5, so the scale is
        // 1.7 * 0.5 = 0.85 times the radius.
        const float fade = age_ > 0.25f ? 1.0f - (age_ - 0.25f) / std::max(0.01f, showTime - 0.25f) : 1.0f;
        ball->setLocalScale(Vec3(radius_ * (0.3f + 1.4f * grow) * std::max(0.05f, fade)));
    }
}

} // namespace engine
