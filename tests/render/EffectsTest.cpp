// Particles and trails run on game time whether or not anything draws them.
#include <gtest/gtest.h>

#include "engine/core/GameTime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine;

class Effects : public testsupport::WorldFixture {
protected:
    ParticleSystem& sparks(float rate, int burst, float lifetime) {
        auto& o = world->createObject("Sparks");
        auto& ps = o.addComponent<ParticleSystem>();
        ps.emissionRate = rate;
        ps.burstCount = burst;
        ps.startLifetime = lifetime;
        ps.startSpeed = 1;
        ps.play(); // fields set after the add: start over with them
        return ps;
    }
};

TEST_F(Effects, BurstThenSteadyRateAndEachParticleDiesAtItsLifetime) {
    auto& ps = sparks(50, 10, 0.5f);
    // A long cycle keeps a second burst from upsetting the counts below.
    ps.duration = 100;
    EXPECT_EQ(ps.particles().size(), 10u);
    step(10); // 0.2 s at 50 per second
    // The burst's 10 plus 0.2 × 50 = 10 from the steady rate.
    EXPECT_EQ(ps.particles().size(), 20u);
    ps.stop();
    EXPECT_TRUE(ps.isPlaying()); // stopped emitting, particles still out
    step(14);                     // 0.48 s: the burst's particles are 0.48 s old
    EXPECT_FALSE(ps.particles().empty());
    // Now 0.72 s in: the last particles came out at about 0.2 s and so died by about 0.7 s.
    step(12);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Effects, SingleCycleStopsEmittingAfterItsDurationAndALoopBurstsAgain) {
    auto& once = sparks(0, 3, 10);
    once.looping = false;
    once.duration = 0.1f;
    auto& loop = sparks(0, 3, 10);
    loop.looping = true;
    loop.duration = 0.1f;
    step(11); // 0.22 s: two cycle ends
    EXPECT_FALSE(once.isEmitting());
    EXPECT_EQ(once.particles().size(), 3u);
    EXPECT_TRUE(loop.isEmitting());
    // Three at the start and three more at each of the two cycle ends. The lifetime of 10 s means
    // none has died, so the count shows bursts alone.
    EXPECT_EQ(loop.particles().size(), 9u);
}

TEST_F(Effects, FrozenTimeFreezesParticlesAndTheCapHolds) {
    auto& ps = sparks(1000, 0, 1);
    ps.maxParticles = 25;
    ps.duration = 100;
    step(5);
    // 0.1 s at 1000 per second would give 100 particles, and none is old enough to die, so only
    // the cap holds the number at 25.
    EXPECT_EQ(ps.particles().size(), 25u);
    const Vec3 before = ps.particles()[0].position;
    const float age = ps.particles()[0].age;
    GameTimeScale::set(0);
    step(5);
    EXPECT_EQ(ps.particles()[0].position, before);
    EXPECT_EQ(ps.particles()[0].age, age);
    EXPECT_EQ(ps.particles().size(), 25u);
}

TEST_F(Effects, ColourAndSizeGoFromStartToEndOverTheLife) {
    auto& ps = sparks(0, 0, 1);
    ps.startColor = Color(1, 0, 0, 1);
    ps.endColor = Color(0, 0, 1, 0);
    ps.startSize = 2;
    ps.endSize = 0;
    ParticleSystem::Particle p;
    // The particle's own lifetime sets the pace, not the system's startLifetime of 1: age 1 of 2
    // is halfway, so size runs from 2 to 1.
    p.lifetime = 2;
    p.age = 1;
    const Color mid = ps.colorOf(p);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(ps.sizeOf(p), 1);
    // Without the clamp the fraction would be 5 / 2 = 2.5 and the size 2 - 5 = -3.
    p.age = 5; // past its life: the end values, not beyond
    EXPECT_FLOAT_EQ(ps.sizeOf(p), 0);
}

TEST_F(Effects, TrailAddsPointsAsItMovesAndTheyFadeAfterItsTime) {
    auto& o = world->createObject("Comet");
    auto& trail = o.addComponent<TrailRenderer>();
    trail.time = 0.1f;
    trail.minVertexDistance = 0.5f;
    step(1);
    ASSERT_EQ(trail.points().size(), 1u);
    o.setPosition({0.2f, 0, 0}); // too close to the last point
    step(1);
    EXPECT_EQ(trail.points().size(), 1u);
    o.setPosition({1, 0, 0});
    step(1);
    EXPECT_EQ(trail.points().size(), 2u);
    trail.emitting = false;
    o.setPosition({5, 0, 0});
    step(1);
    EXPECT_EQ(trail.points().size(), 2u);
    // The newest point was laid six steps ago by the end of this, 0.12 s against a trail time of
    // 0.1 s. With emitting off, no new point replaces it.
    step(5);
    EXPECT_TRUE(trail.points().empty());
}

TEST_F(Effects, TrailStartsAfreshWhenItsObjectIsActivatedAgain) {
    auto& o = world->createObject("Comet");
    auto& trail = o.addComponent<TrailRenderer>();
    // Long enough that the first point cannot fade by itself, so a single point at the end proves
    // that reactivation cleared the trail. Otherwise it would stretch from the origin to x = 50.
    trail.time = 10;
    step(1);
    o.setActive(false);
    o.setPosition({50, 0, 0});
    o.setActive(true);
    step(1);
    ASSERT_EQ(trail.points().size(), 1u);
    EXPECT_EQ(trail.points()[0].position, Vec3(50, 0, 0));
}

} // namespace
