/*
 * Poses an object's children along a burst computed afresh from elapsed time and their recorded
 * rest poses. Activation zeroes the clock and sets the starting pose. Frames then advance it until
 * the object deactivates itself, leaving the children displaced until the next activation.
 */
#include "combat/RewardBurst.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>

#include "engine/core/GameTime.h"

using namespace engine;

void RewardBurst::describe(ClassBuilder<RewardBurst>& c) { c.fields(FIELD(showTime), FIELD(rise), FIELD(spread), FIELD(spin)); }

void RewardBurst::onCreate() { takeRest(); }

void RewardBurst::takeRest() {
    const auto& coins = object().children();
    // Kept while the count matches: on a replay the coins still stand displaced, and rereading
    // would make that their rest.
    if (rest_.size() == coins.size()) return;
    rest_.clear();
    rest_.reserve(coins.size());
    for (const auto& c : coins) rest_.push_back({c->localPosition(), c->localScale(), c->localEulerAngles()});
}

void RewardBurst::onActivate() {
    takeRest(); // coins added in code after creation
    age_ = 0;
    pose(0);
}

void RewardBurst::onFrame() {
    age_ += GameTime::frameTime();
    const float length = std::max(showTime, 0.01f);
    if (age_ >= length) {
        object().setActive(false);
        return;
    }
    pose(age_ / length);
}

void RewardBurst::pose(float u) {
    // Fast out, easing to a stop (quadratic), like coins thrown up against gravity.
    const float leap = 1 - (1 - u) * (1 - u);
    // Full size up to u = 2/3, then linear towards 0: u = 0.9 gives 0.3.
    const float shrink = u < 2.0f / 3 ? 1.0f : std::max(0.0f, 3 * (1 - u));
    const auto& coins = object().children();
    for (size_t i = 0; i < coins.size() && i < rest_.size(); ++i) {
        const Rest& r = rest_[i];
        Vec3 out(r.position.x, 0, r.position.z);
        const float len = glm::length(out);
        // A coin on the vertical axis has no outward direction, so it only rises.
        out = len > 1e-4f ? out / len : Vec3(0);
        SceneObject& coin = *coins[i];
        coin.setLocalPosition(r.position + out * (spread * leap) + Vec3(0, rise * leap, 0));
        coin.setLocalEulerAngles(r.euler + Vec3(0, spin * age_, 0));
        coin.setLocalScale(r.scale * shrink);
    }
}
