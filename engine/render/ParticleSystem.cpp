/*
 * Emits particles in a cone, moves and ages them on the CPU, and derives their colour and size
 * from their age. play opens a cycle with a burst; onFrame then calls simulate, which moves the
 * living particles, removes the expired ones and, while emitting_ holds, adds new ones through
 * emit. After stop, isPlaying stays true while particles remain.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Effects draw from their own generator so that a burst of sparks does not shift the
// game's seeded random sequence.
std::minstd_rand& effectRandom() {
    // The fixed seed gives the same sequence in each run, shared by all particle systems.
    static std::minstd_rand r(12345);
    return r;
}
float unit() { return std::uniform_real_distribution<float>(0, 1)(effectRandom()); }

Color mix(const Color& a, const Color& b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}
} // namespace

void ParticleSystem::describe(ClassBuilder<ParticleSystem>& c) {
    c.fields(FIELD(duration), FIELD(looping), FIELD(playOnEnable), FIELD(startLifetime), FIELD(startSpeed),
             FIELD(spreadAngle), FIELD(startSize), FIELD(endSize), FIELD(startColor), FIELD(endColor),
             FIELD(emissionRate), FIELD(burstCount), FIELD(maxParticles), FIELD(gravity), FIELD(worldSpace))
        .ops(OP(play), OP(stop), OP(clear));
}

void ParticleSystem::onCreate() { prepare(); }

void ParticleSystem::prepare() {
    // A negative maxParticles reserves nothing. Above kReservedParticles the list can still grow,
    // by allocating during play.
    const size_t n = size_t(std::clamp(maxParticles, 0, kReservedParticles));
    if (particles_.capacity() < n) particles_.reserve(n);
}

void ParticleSystem::onActivate() {
    if (playOnEnable) play();
}

void ParticleSystem::onFrame() { simulate(GameTime::frameTime()); }

void ParticleSystem::play() {
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() {
    emitting_ = false;
    particles_.clear();
}

bool ParticleSystem::isPlaying() const { return emitting_ || !particles_.empty(); }

void ParticleSystem::emit(int count) {
    const SceneObject& o = object();
    // In local mode particles start at the local origin and worldPosition applies the object's
    // transform later, so they follow the object.
    const Vec3 origin = worldSpace ? o.position() : Vec3(0);
    const Quat rot = worldSpace ? o.rotation() : math::identity();
    const float spread = math::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        // A direction in the cone around up, uniform over the cap's area.
        const float cosT = 1 - unit() * (1 - std::cos(spread));
        // Rounding can push cosT * cosT just past 1; the max keeps the root from becoming NaN.
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = 2 * math::kPi * unit();
        const Vec3 dir(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = rot * dir * startSpeed;
        // The floor keeps age / lifetime in colorOf and sizeOf from dividing by zero.
        p.lifetime = std::max(startLifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removing expired particles before emission frees their places under maxParticles. New ones
    // start at age 0 and first move in the next step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_) return;
    // Emission over this frame, then the cycle's end: a looping system starts the next
    // cycle (with its burst), a single one stops emitting.
    emitDebt_ += std::max(emissionRate, 0.0f) * dt;
    // Whole particles are emitted and the fraction is carried over: at 20 per second and frames of
    // 0.016 s the debt grows by 0.32, reaches 1.28 in the fourth frame, emits one and keeps 0.28.
    const int n = int(emitDebt_);
    emitDebt_ -= float(n);
    emit(n);
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
        if (looping && duration > 0) {
            // Keeps the overshoot so that cycles do not drift: with duration 1, a time of 1.02
            // becomes 0.02.
            cycleTime_ = std::fmod(cycleTime_, duration);
            emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
}

Color ParticleSystem::colorOf(const Particle& p) const { return mix(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f)); }

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
    return worldSpace ? p.position : object().transformPoint(p.position);
}

} // namespace engine
