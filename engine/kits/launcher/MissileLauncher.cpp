/*
 * Fires bullets or rockets from a muzzle and keeps the magazine, reload clock, target lock,
 * crosshair and pooled effects that go with them. A shot passes the gates in shoot(), takes its
 * direction from the lock or the muzzle, is spread, and then goes to fireBullet(), which settles
 * the hit at once, or fireRocket(), which hands a pooled rocket the launcher and the lock. The
 * pools must exist before a round leaves, so the first frame, prepare() and shoot() all lead to
 * buildPools(), which runs once. onFrame() and shoot() share the reload and lock state, and either
 * may be the first to bring it up to date in a frame.
 */
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/GameTime.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/LauncherExplosion.h"
#include "engine/kits/launcher/LauncherRocket.h"
#include "engine/kits/launcher/LauncherShell.h"
#include "engine/kits/launcher/LauncherTracer.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {

// The strings are the names data uses, and they need not match the members: "owner" sets
// `shooter`, because owner() is already a method here.
void MissileLauncher::describe(ClassBuilder<MissileLauncher>& c) {
    c.field("kind", &MissileLauncher::kind)
        .field("damage", &MissileLauncher::damage)
        .field("fireInterval", &MissileLauncher::fireInterval)
        .field("magazine", &MissileLauncher::magazine)
        .field("reloadTime", &MissileLauncher::reloadTime)
        .field("reloadSound", &MissileLauncher::reloadSound)
        .field("fireSound", &MissileLauncher::fireSound)
        .field("explosionSound", &MissileLauncher::explosionSound)
        .field("range", &MissileLauncher::range)
        .field("spread", &MissileLauncher::spread)
        .field("speed", &MissileLauncher::speed)
        .field("turnRate", &MissileLauncher::turnRate)
        .field("lifeTime", &MissileLauncher::lifeTime)
        .field("explosionRadius", &MissileLauncher::explosionRadius)
        .field("explosionDamage", &MissileLauncher::explosionDamage)
        .field("lockAngle", &MissileLauncher::lockAngle)
        .field("lockRange", &MissileLauncher::lockRange)
        .field("targetTags", &MissileLauncher::targetTags)
        .field("showCrosshair", &MissileLauncher::showCrosshair)
        .field("selected", &MissileLauncher::selected)
        .field("owner", &MissileLauncher::shooter)
        .field("muzzle", &MissileLauncher::muzzle)
        .field("hitMask", &MissileLauncher::hitMask)
        .field("ejectShells", &MissileLauncher::ejectShells)
        .field("poolSize", &MissileLauncher::poolSize)
        .field("groundHeight", &MissileLauncher::groundHeight)
        .field("tracerColor", &MissileLauncher::tracerColor)
        .field("tracerWidth", &MissileLauncher::tracerWidth)
        .field("rocketColor", &MissileLauncher::rocketColor)
        .op("Shoot", &MissileLauncher::Shoot);
}

// An explicit `shooter` wins on each call, even after another owner has been found and kept.
// isOwn() depends on this result, so it also decides which colliders and damageables a round
// ignores.
SceneObject& MissileLauncher::ownerObject() const {
    if (SceneObject* s = shooter.get()) return *s;
    // Found once and kept: the damageable above the launcher, else its root.
    if (SceneObject* o = owner_.get()) return *o;
    // The spelled-out return type matters: without it the lambda would return by value instead of
    // referring to the object in the scene.
    SceneObject& found = [&]() -> SceneObject& {
        if (Damageable* d = Damageable::on(object())) return d->damageableObject();
        return object().root();
    }();
    owner_ = Ref<SceneObject>(found);
    return found;
}

SceneObject& MissileLauncher::muzzleObject() const {
    if (SceneObject* m = muzzle.get()) return *m;
    return object();
}

bool MissileLauncher::isOwn(const SceneObject& o) const {
    const SceneObject& owner = ownerObject();
    return &o == &owner || o.isDescendantOf(owner);
}

// Built at the first frame, once the data (or the code that made it) has set every field.
void MissileLauncher::onFirstFrame() { buildPools(); }

// The pool root is created without a parent, so it does not go away with the launcher's own object
// and has to be destroyed here, along with the rounds under it.
void MissileLauncher::onDestroy() {
    if (SceneObject* root = poolRoot_.get()) world().destroy(*root);
}

namespace {
// Makes one visible piece from a named mesh, placed relative to `parent`. It is returned active,
// so callers that pool it add their component first and then deactivate it.
SceneObject& part(World& w, const char* name, SceneObject& parent, const char* shape, Color color, Vec3 scale,
                  Vec3 position = Vec3(0), Vec3 euler = Vec3(0)) {
    SceneObject& o = w.createObject(name, &parent);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = shape;
    r.color = color;
    r.castShadows = false;
    o.setLocalPosition(position);
    o.setLocalEulerAngles(euler);
    o.setLocalScale(scale);
    return o;
}
} // namespace

// Reads `kind`, `poolSize`, `explosionRadius`, `ejectShells` and the colours once. Changing `kind`
// or a pool setting afterwards does not rebuild anything: a launcher built with no blast radius
// has an empty explosion pool, and take() on an empty pool gives nullptr.
void MissileLauncher::buildPools() {
    if (built_) return;
    built_ = true;
    rocket_ = kind == LaunchKind::Rocket;
    World& w = world();
    const int n = std::clamp(poolSize, 1, 64);
    SceneObject& root = w.createObject(object().name() + " rounds");
    poolRoot_ = Ref<SceneObject>(root);
    // A negative index means the project has no such layer; the rockets then stay on the layer
    // they were created with.
    const int projectileLayer = Layers::index("Projectile");

    if (rocket_) {
        for (int i = 0; i < n; ++i) {
            SceneObject& r = w.createObject("Rocket", &root);
            if (projectileLayer >= 0) r.setLayer(projectileLayer);
            auto& body = r.addComponent<RigidBody>();
            body.mass = 0.5f;
            body.useGravity = false;
            // At the default 45 m/s a rocket covers 0.75 m in a sixtieth of a second, more than
            // its collider's 0.4 m width, so checking just the end positions could carry it
            // through a thin wall.
            body.collisionDetection = CollisionDetection::Continuous;
            body.setFreezeRotation(true);
            r.addComponent<SphereCollider>().radius = 0.2f;
            r.addComponent<LauncherRocket>();
            // The capsule's long axis is its local y; the 90 degree turn about x lays it along z,
            // the way the rocket flies. The flame sits at negative z, behind it.
            part(w, "Body", r, "capsule", rocketColor, Vec3(0.22f, 0.4f, 0.22f), Vec3(0), Vec3(90, 0, 0));
            part(w, "Flame", r, "cone", Color(1.0f, 0.55f, 0.1f, 1), Vec3(0.25f, 0.5f, 0.25f), Vec3(0, 0, -0.55f),
                 Vec3(-90, 0, 0));
            r.setActive(false);
            rockets_.add(r);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            SceneObject& t = part(w, "Tracer", root, "box", tracerColor, Vec3(0.05f, 0.05f, 1));
            t.addComponent<LauncherTracer>().width = tracerWidth;
            t.setActive(false);
            tracers_.add(t);
        }
    }
    if (explosionRadius > 0) {
        // Half as many blasts as rounds, but at least two: a pool of 8 gets 4, a pool of 1 gets 2.
        for (int i = 0; i < std::max(2, n / 2); ++i) {
            SceneObject& e = w.createObject("Blast", &root);
            auto& sparks = e.addComponent<ParticleSystem>();
            sparks.looping = false;
            sparks.duration = 0.1f;
            // With a rate of 0 the burst of 28 is the sole source of sparks, and it fits under the
            // cap of 40.
            sparks.emissionRate = 0;
            sparks.burstCount = 28;
            sparks.maxParticles = 40;
            sparks.startLifetime = 0.7f;
            sparks.startSpeed = 9;
            sparks.spreadAngle = 80;
            sparks.startSize = 0.6f;
            sparks.endSize = 0.15f;
            sparks.gravity = 6;
            sparks.startColor = Color(1, 0.75f, 0.2f, 1);
            sparks.endColor = Color(0.35f, 0.3f, 0.3f, 0);
            auto& blast = e.addComponent<LauncherExplosion>();
            blast.ball = Ref<SceneObject>(part(w, "Ball", e, "sphere", Color(1, 0.5f, 0.1f, 1), Vec3(1)));
            e.setActive(false);
            explosions_.add(e);
        }
    }
    if (ejectShells) {
        for (int i = 0; i < n; ++i) {
            SceneObject& s = part(w, "Shell", root, "cylinder", Color(0.85f, 0.65f, 0.2f, 1), Vec3(0.06f, 0.1f, 0.06f));
            s.addComponent<LauncherShell>().groundHeight = groundHeight;
            s.setActive(false);
            shells_.add(s);
        }
    }
    // A child of the muzzle object rather than of the pool root, so it follows the muzzle without
    // being placed again. One sphere serves all shots.
    SceneObject& flash = part(w, "MuzzleFlash", muzzleObject(), "sphere", Color(1, 0.9f, 0.3f, 1), Vec3(0.45f),
                              Vec3(0, 0, 0.35f));
    flash.setActive(false);
    flash_ = Ref<SceneObject>(flash);
    // The rockets' collision objects are made now with the pools, so a first launch builds nothing.
    if (auto* physics = w.system<PhysicsWorld>()) physics->prepareInactive(root);
}

// Being const, this can't finish a reload, so it reports a full magazine as soon as the time is
// up, even if neither onFrame() nor shoot() has stored it yet. Without a magazine it answers 1, so
// a test for "has a round" still holds.
int MissileLauncher::ammo() const {
    if (magazine <= 0) return 1;
    // The microsecond of slack lets a time that falls just short through rounding count as
    // reached. reloading(), shoot() and onFrame() use the same slack, so they agree on the moment
    // a reload ends.
    if (reloadEnd_ >= 0 && GameTime::time() + 1e-6 >= reloadEnd_) return magazine;
    return ammo_ < 0 ? magazine : ammo_;
}

bool MissileLauncher::reloading() const { return reloadEnd_ >= 0 && GameTime::time() + 1e-6 < reloadEnd_; }

Vec3 MissileLauncher::aimPoint(float distance) const {
    const SceneObject& m = muzzleObject();
    return m.position() + m.forward() * distance;
}

// Tilts `dir` by a random angle up to `spread`, then turns that tilt by a random amount around
// `dir`. The tilt is drawn evenly by angle, not by area, so shots gather toward the centre of the
// cone.
Vec3 MissileLauncher::spreadDirection(const Vec3& dir) const {
    if (!(spread > 0)) return dir;
    // Near vertical, the cross product with world up shrinks toward zero and can't be normalised
    // reliably, so the world x axis stands in.
    const Vec3 side = std::abs(dir.y) < 0.99f ? glm::normalize(glm::cross(Vec3(0, 1, 0), dir)) : Vec3(1, 0, 0);
    const Vec3 up = glm::cross(dir, side);
    const float off = math::radians(Random::range(0.0f, spread));
    const float around = math::radians(Random::range(0.0f, 360.0f));
    const Vec3 d = dir * std::cos(off) + (side * std::cos(around) + up * std::sin(around)) * std::sin(off);
    return glm::normalize(d);
}

// The gates come first and a refused call spends no round and leaves the interval running. Game
// time drives them, so one call fires at most one round and missed intervals are not made up.
bool MissileLauncher::shoot() {
    if (!object().activeInScene()) return false;
    buildPools();
    const double now = GameTime::time();
    // Finishes a due reload here as well as in onFrame(), so a shot asked for earlier in the frame
    // is not refused.
    if (reloadEnd_ >= 0) {
        if (now + 1e-6 < reloadEnd_) return false;
        reloadEnd_ = -1;
        ammo_ = magazine;
    }
    if (ammo_ < 0) ammo_ = magazine; // loaded with what the data says, however late it was set
    if (now - lastShot_ + 1e-6 < double(fireInterval)) return false;
    if (magazine > 0 && ammo_ <= 0) return false;
    lastShot_ = now;
    if (magazine > 0) --ammo_;

    // Aim afresh: a launcher shown just for this shot has not had a frame to lock on (once a
    // frame: a volley's rounds share the lock).
    if (selected && lockFrame_ != GameTime::frameCount()) updateLock();
    const SceneObject& m = muzzleObject();
    const Vec3 from = m.position();
    Vec3 dir = m.forward();
    // The lock may have been switched off since it was found, in which case the round simply
    // follows the muzzle. A target practically at the muzzle does too, as a near-zero vector has
    // no direction to normalise.
    if (SceneObject* t = lock_.get(); t && t->activeInScene()) {
        const Damageable* d = Damageable::on(*t);
        const Vec3 to = (d ? d->hitCentre() : t->position()) - from;
        if (glm::length(to) > 1e-3f) dir = glm::normalize(to);
    }
    dir = spreadDirection(dir);

    AudioPlayer* player = object().component<AudioPlayer>();
    if (fireSound && player) player->playOneShot(fireSound);
    if (rocket_) fireRocket(from, dir);
    else fireBullet(from, dir);

    if (SceneObject* f = flash_.get()) {
        f->setActive(true);
        flashLeft_ = 0.05f;
    }
    if (SceneObject* s = shells_.take()) {
        const Vec3 kick = m.right() * Random::range(1.8f, 2.8f) + Vec3(0, Random::range(1.5f, 2.5f), 0);
        s->component<LauncherShell>()->eject(from - m.forward() * 0.3f, m.rotation(), kick);
    }
    // The reload starts with the shot that empties the magazine, not with the next pull. With 30
    // rounds and 1.5 seconds, a 30th shot at time 10 allows the next at 11.5.
    if (magazine > 0 && ammo_ <= 0) {
        reloadEnd_ = now + double(reloadTime);
        if (reloadSound && player) player->playOneShot(reloadSound);
    }
    return true;
}

// Works in two passes that share `best`, the distance to the nearest stop so far: a line cast
// against colliders, then a test against hit spheres. `dir` must have unit length, since the dot
// products below are read as metres.
void MissileLauncher::fireBullet(const Vec3& from, const Vec3& dir) {
    float best = range;
    Vec3 stop = from + dir * range;
    Damageable* struck = nullptr;
    bool hitSomething = false;

    // The world first: walls stop a round. Triggers and the shooter's own colliders let it by.
    Vec3 start = from;
    for (int i = 0; i < 4; ++i) {
        RaycastHit hit;
        if (!Physics::lineCast(start, from + dir * range, hitMask, hit)) break;
        if (hit.isTrigger || (hit.object && isOwn(*hit.object))) {
            // Restarts 5 cm past the ignored surface so the next cast does not find it again. The
            // end point stays fixed, so skipping never extends the range.
            start = hit.point + dir * 0.05f;
            continue;
        }
        best = glm::length(hit.point - from);
        stop = hit.point;
        hitSomething = true;
        struck = hit.object ? Damageable::on(*hit.object) : nullptr;
        // The round still stops here; it just deals no direct damage to the shooter.
        if (struck && isOwn(struck->damageableObject())) struck = nullptr;
        break;
    }
    // Then every damageable's hit sphere nearer than that, among those along the line.
    for (const auto& e : Damageable::along(from, dir, best)) {
        Damageable* d = e.get();
        if (!d || isOwn(d->damageableObject())) continue;
        // Ray against sphere. For a centre 10 m ahead and 0.6 m aside with radius 1, `along` is
        // 10, `miss2` is 0.36 and the half chord is 0.8, so the ray enters at 9.2 m. A wall at 9 m
        // keeps the hit; one at 12 m loses it to the sphere.
        const Vec3 oc = d->hitCentre() - from;
        const float along = glm::dot(oc, dir);
        const float r = d->hitRadius();
        if (along < -r || along - r > best) continue;
        const float miss2 = glm::dot(oc, oc) - along * along;
        if (miss2 > r * r) continue;
        // A muzzle already inside the sphere would give an entry behind it, so the distance is
        // held at 0.
        const float at = std::max(0.0f, along - std::sqrt(r * r - miss2));
        if (at < best) {
            best = at;
            stop = from + dir * at;
            struck = d;
            hitSomething = true;
        }
    }

    if (SceneObject* t = tracers_.take()) t->component<LauncherTracer>()->show(from, stop);
    SceneObject* killer = owner();
    if (struck) struck->hit(damage, killer);
    // A wall hit sets `hitSomething` but may leave `struck` null, so the blast still happens
    // there. A round that runs out its range without a hit makes none.
    if (explosionRadius > 0 && hitSomething) {
        LauncherExplosion::blast(stop, explosionRadius, explosionDamage, killer);
        showExplosion(stop);
    }
}

void MissileLauncher::fireRocket(const Vec3& from, const Vec3& dir) {
    SceneObject* r = rockets_.take();
    if (!r) return;
    // Leaves just ahead of the muzzle, clear of the launcher's own shape.
    r->component<LauncherRocket>()->launch(*this, from + dir * 0.6f, dir, lock_.get());
}

// Only the fireball and the sound; the damage of a blast is dealt separately, as fireBullet() does
// just before calling this.
void MissileLauncher::showExplosion(const Vec3& at) {
    if (SceneObject* e = explosions_.take()) e->component<LauncherExplosion>()->detonate(at, explosionRadius);
    if (explosionSound) Audio::playAtPoint(explosionSound, at);
}

// Picks the nearest active, tagged damageable inside the cone and range, and clears the lock when
// there is none. Stamping the frame first is what lets shoot() and onFrame() skip a second search
// in the same frame.
void MissileLauncher::updateLock() {
    lockFrame_ = GameTime::frameCount();
    const SceneObject& m = muzzleObject();
    const Vec3 from = m.position();
    const Vec3 fwd = m.forward();
    // Comparing cosines avoids an arc cosine per candidate: 25 degrees gives about 0.906, and a
    // direction passes when its dot product with forward is at least that. At 180 the limit is -1
    // and nothing is ruled out by angle.
    const float cosLimit = std::cos(math::radians(std::clamp(lockAngle, 0.0f, 180.0f)));
    float bestDistance = lockRange;
    SceneObject* best = nullptr;
    // Ever wider circles around the muzzle: once one holds a target, nothing outside it is nearer.
    for (float reach = std::min(lockRange, 16.0f);; reach = std::min(lockRange, reach * 2)) {
        const auto found = Damageable::near(from, reach);
        // Paired with `found` by index, so it has to be read right after the near() call it
        // belongs to.
        const auto centres = Damageable::nearCentres();
        for (size_t i = 0; i < found.size(); ++i) {
            const Vec3 to = centres[i] - from; // where it stood as this frame began
            const float distance = glm::length(to);
            // The lower bound also protects the division on the next line.
            if (distance > bestDistance || distance < 1e-3f) continue;
            if (glm::dot(to / distance, fwd) < cosLimit) continue;
            Damageable* d = found[i].get();
            if (!d) continue;
            SceneObject& o = d->damageableObject();
            if (!o.activeInScene() || isOwn(o)) continue;
            bool tagged = false;
            for (const auto& tag : targetTags)
                if (o.compareTag(tag)) {
                    tagged = true;
                    break;
                }
            if (!tagged) continue;
            bestDistance = distance;
            best = &o;
        }
        if (best || reach >= lockRange) break;
    }
    lock_ = Ref<SceneObject>(best);
}

void MissileLauncher::onFrame() {
    if (flashLeft_ > 0) {
        flashLeft_ -= GameTime::frameTime();
        if (flashLeft_ <= 0)
            if (SceneObject* f = flash_.get()) f->setActive(false);
    }
    if (reloadEnd_ >= 0 && GameTime::time() + 1e-6 >= reloadEnd_) {
        reloadEnd_ = -1;
        ammo_ = magazine;
    }
    // Deselecting drops the lock, so a later shot follows the muzzle instead of an old target.
    if (!selected) lock_.reset();
    else if (lockFrame_ != GameTime::frameCount()) updateLock();
}

void MissileLauncher::onImmediateGui() {
    if (!selected || !showCrosshair || !ImmediateGui::active()) return;
    // A paused game (time scale 0) shows its panels; the crosshair must not stand over them.
    if (GameTime::scale() == 0) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const float h = cam->pixelSize().y;
    const Color white(1, 1, 1, 0.9f);
    const Vec3 aim = cam->worldToScreenPoint(aimPoint(std::min(range, 40.0f)));
    // A point behind the camera has no meaningful place on screen, so it is not drawn.
    if (aim.z > 0) {
        // Screen points count y up from the bottom while the drawing counts down from the top: on
        // a view 1080 pixels high, y 700 becomes 380.
        const Vec2 c(aim.x, h - aim.y);
        ImmediateGui::circle(c, 14, white, 2);
        ImmediateGui::line(c - Vec2(22, 0), c - Vec2(8, 0), white, 2);
        ImmediateGui::line(c + Vec2(8, 0), c + Vec2(22, 0), white, 2);
        ImmediateGui::line(c - Vec2(0, 22), c - Vec2(0, 8), white, 2);
        ImmediateGui::line(c + Vec2(0, 8), c + Vec2(0, 22), white, 2);
    }
    if (SceneObject* t = lock_.get()) {
        const Damageable* d = Damageable::on(*t);
        const Vec3 p = cam->worldToScreenPoint(d ? d->hitCentre() : t->position());
        if (p.z > 0) {
            const Vec2 c(p.x, h - p.y);
            const Color red(1, 0.2f, 0.15f, 1);
            const float s = 26, k = 9;
            // Steps through -1 and 1 on both axes for the four corners. The strokes run inward:
            // the right-hand corners sit 26 pixels from the centre and their level strokes end at
            // 17.
            for (int sx = -1; sx <= 1; sx += 2)
                for (int sy = -1; sy <= 1; sy += 2) {
                    const Vec2 corner = c + Vec2(sx * s, sy * s);
                    ImmediateGui::line(corner, corner - Vec2(sx * k, 0), red, 3);
                    ImmediateGui::line(corner, corner - Vec2(0, sy * k), red, 3);
                }
        }
    }
}

} // namespace engine
