/*
 * Plays a level by itself: each frame it reads the state of the game, picks something to go for
 * and writes the answer as overrides of the input axes. Activation loads the level's route, and
 * the first frame of play builds the navigation mesh and starts the time count. From then on a
 * frame runs in a fixed order: end panels, route leg and form, enemy, goal, stuck test, firing,
 * steering. Overrides and a held trigger outlast the frame that set them, so pauses,
 * transformations, the end of the level and deactivation go through release().
 */
#include "level/LevelAutopilot.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "combat/DamageManager.h"
#include "combat/WeaponController.h"
#include "combat/enemycounter.h"
#include "engine/core/AssetCache.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/OpArg.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "level/DeepWater.h"
#include "level/TimeController.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"

using namespace engine;

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool armed(const std::string& form) {
    return form == "robot" || form == "car" || form == "flyingcar" || form == "tank";
}

} // namespace

void LevelAutopilot::describe(ClassBuilder<LevelAutopilot>& c) {
    c.fields(FIELD(fightRange), FIELD(healthLow), FIELD(arriveRadius), FIELD(cruiseHeight), FIELD(ended));
}

// The 540 is a half turn plus a full one: it keeps the sum from going negative for yaws up to 360,
// where fmod would return a negative rest. With yaw 350 and `to` along +x, wanted is 90, the sum
// 280 and the result 100, a turn to the right.
float LevelAutopilot::turnTo(float yaw, const Vec3& to) {
    const float wanted = math::degrees(std::atan2(to.x, to.z));
    return std::fmod(wanted - yaw + 540.0f, 360.0f) - 180.0f;
}

// Gives one step only; onFrame asks again with the new form until it matches. Animal to tank is
// "TigertoRobot", then "RobotoTank". The car to flying car test must stay ahead of the general car
// line, which would send it back to the robot. An unknown form gives an empty string, and no
// transformation is asked for.
std::string LevelAutopilot::stepToward(const std::string& from, const std::string& to) {
    if (from == to || to.empty()) return {};
    if (from == "car" && to == "flyingcar") return "CartoFlyingCar";
    if (from == "flyingcar") return "FlyingCartoCar"; // to the car, then on from there
    if (from == "robot") {
        if (to == "animal") return "RobotoTiger";
        if (to == "toy") return "RobotoToy";
        if (to == "car" || to == "flyingcar") return "RobotoCar";
        if (to == "rickshaw") return "RobotoRikshaw";
        if (to == "tank") return "RobotoTank";
        return {};
    }
    if (from == "animal") return "TigertoRobot";
    if (from == "toy") return "ToytoRobot";
    if (from == "car") return "CartoRobot";
    if (from == "rickshaw") return "Rikshaw_to_Robot";
    if (from == "tank") return "TanktoRobot";
    return {};
}

void LevelAutopilot::onActivate() {
    done_ = false;
    startedAt_ = -1;
    level_ = world().single<levelmanager>();
    if (level_) loadPlan(level_->selectedlevel);
    if (ended) ended->setActive(false);
}

void LevelAutopilot::onDeactivate() { release(); }

void LevelAutopilot::loadPlan(int level) {
    legs_.clear();
    leg_ = 0;
    // Recorded before the file is opened, so that a level without a usable plan is tried once and
    // not again on every frame.
    planned_ = level;
    char name[32];
    std::snprintf(name, sizeof name, "levels/level%02d.json", level);
    const auto path = AssetCache::contentRoot() / name;
    std::ifstream in(path);
    // With exceptions switched off, a missing or malformed file comes back as a discarded value.
    // legs_ is then empty, which onFrame takes as "keep the present form".
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    if (file.is_discarded() || !file.contains("route")) {
        Log::write("LevelAutopilot: no plan in " + path.string() + "; going for the goals alone");
        return;
    }
    route_.clear();
    if (file.contains("start") && file["start"].contains("position") && file["start"]["position"].size() == 3) {
        const auto& p = file["start"]["position"];
        route_.push_back(Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>()));
    }
    for (const auto& leg : file["route"]) {
        Leg l;
        const auto& p = leg.value("to", nlohmann::json::array());
        if (p.size() == 3) l.to = Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        // A leg without a form leaves this empty, and stepToward answers an empty wish with no
        // operation, so the form stays as it is on that leg.
        l.form = leg.value("form", "");
        legs_.push_back(l);
        route_.push_back(l.to);
    }
}

std::string LevelAutopilot::formName(const SceneObject& form) const { return form.name(); }

// Hands the axes back to the real input and lets go of a held trigger. It has to run while
// currentplayer is still the form that fires, which is why onFrame calls it before it asks for a
// transformation.
void LevelAutopilot::release() {
    Input::clearAxisOverride("Horizontal");
    Input::clearAxisOverride("Vertical");
    Input::clearAxisOverride("Lift");
    if (firing_ && level_ && level_->currentplayer)
        if (auto* w = level_->currentplayer->component<WeaponController>()) w->WExit(false);
    firing_ = false;
}

// done_ goes up first and onFrame returns on it, so the result is logged once per activation. A
// level that ends before play began reports 0.0 s, and a clock of 0 gives 0% in place of a
// division by zero. 90 s used of 120 s prints as 75%.
void LevelAutopilot::finish(const char* outcome) {
    done_ = true;
    release();
    const double used = startedAt_ < 0 ? 0.0 : GameTime::time() - startedAt_;
    const int clock = clock_;
    int kills = 0;
    std::vector<enemycounter*> lists;
    if (level_ && level_->currentlevelz) level_->currentlevelz->componentsInChildren(lists, true);
    for (auto* l : lists) kills += l->counter + l->extracounter;
    std::string forms;
    for (const auto& f : formsUsed_) forms += (forms.empty() ? "" : ",") + f;
    char line[256];
    std::snprintf(line, sizeof line,
                  "LevelAutopilot: level %d %s in %.1f s of %d s (%.0f%%), %d hit points left, %d kills, forms %s",
                  planned_, outcome, used, clock, clock > 0 ? 100.0 * used / clock : 0.0,
                  std::max(DamageManager::playerHP.value(), 0), kills, forms.c_str());
    Log::write(line);
    if (ended) ended->setActive(true);
}

// Walks the line from eye to eye, 1.5 m above both positions. Triggers, anything with a rigid body
// and the parts of the two forms themselves do not block: the line starts again 5 cm behind such a
// hit. After eight of them the search stops and the answer is "visible", which bounds the cost in
// a crowd.
bool LevelAutopilot::inSight(const SceneObject& form, const SceneObject& other) {
    const Vec3 eye(0, 1.5f, 0);
    Vec3 from = form.position() + eye;
    const Vec3 to = other.position() + eye;
    RaycastHit hit;
    for (int i = 0; i < 8 && Physics::lineCast(from, to, hit); ++i) {
        const SceneObject* o = hit.object;
        const bool theirs = o && (o == &form || o == &other || o->isDescendantOf(form) || o->isDescendantOf(other));
        if (!hit.isTrigger && !hit.body && !theirs) return false; // a wall, a stack, a house
        from = hit.point + glm::normalize(to - from) * 0.05f;
    }
    return true;
}

SceneObject* LevelAutopilot::nearestEnemy(SceneObject& form) const {
    SceneObject* best = nullptr;
    // Starting at fightRange makes the range test and the nearest test the same comparison.
    float bestD = fightRange;
    for (const char* tag : {"Enemy", "Extra", "Drone", "Target"})
        for (SceneObject* o : world().findAllWithTag(tag)) {
            auto* d = o->component<DamageManager>();
            if (!d || d->dead() || !o->activeInScene()) continue;
            const float dist = flatDistance(o->position(), form.position());
            // The cheap distance test comes first, so lines are cast only for candidates nearer
            // than the best one so far.
            if (dist < bestD && inSight(form, *o)) {
                bestD = dist;
                best = o;
            }
        }
    return best;
}

// Each candidate gets a score in metres, and the lowest wins: its place along the route plus half
// its flat distance from the form. A coin 30 m along the route, 2 m off it and 10 m away scores 30
// + 4 + 5 = 39. Inactive objects and goals lately given up are passed over. A null result is
// normal and makes onFrame follow the route legs.
SceneObject* LevelAutopilot::chooseGoal(SceneObject& form) {
    SceneObject* content = level_->currentlevelz.get();
    if (!content) return nullptr;
    const double now = GameTime::time();
    avoid_.erase(std::remove_if(avoid_.begin(), avoid_.end(), [now](const auto& a) { return a.second < now; }),
                 avoid_.end());
    auto avoided = [this](const SceneObject* o) {
        return std::any_of(avoid_.begin(), avoid_.end(), [o](const auto& a) { return a.first == o; });
    };
    const Vec3 at = form.position();
    SceneObject* best = nullptr;
    float bestD = 1e9f;
    // Along the route first: what lies early on it comes first, then what is near.
    auto consider = [&](SceneObject* o, float bias) {
        if (!o->activeInScene() || avoided(o)) return;
        const float d = alongRoute(o->position()) + 0.5f * flatDistance(o->position(), at) + bias;
        if (d < bestD) {
            bestD = d;
            best = o;
        }
    };
    if (DamageManager::playerHP < healthLow)
        for (const auto& o : content->children())
            if (startsWith(o->name(), "Health")) consider(o.get(), 0);
    // The 80 is compared with the score, not with the plain distance, so a health pack far along
    // the route is left alone even when hit points are low. The search then starts afresh for
    // coins or targets.
    if (best && bestD < 80) return best;
    best = nullptr;
    bestD = 1e9f;
    if (level_->targetLevel()) {
        for (const auto& group : content->children())
            if (group->name() == "Targets")
                for (const auto& t : group->children())
                    if (auto* d = t->component<DamageManager>(); d && !d->dead()) consider(t.get(), 0);
    } else {
        for (const auto& o : content->children())
            if (startsWith(o->name(), "Coin")) consider(o.get(), 0);
    }
    return best;
}

// Projects `p` on each stretch of the route and keeps the nearest one, the earlier on a tie. For a
// route (0,0), (0,100), (50,100) in x and z, the point (20,103) lies 3 m off the second stretch at
// 100 + 20 m, which gives 126. With fewer than two points the result is 0, and chooseGoal then
// ranks by distance alone.
float LevelAutopilot::alongRoute(const Vec3& p) const {
    if (route_.size() < 2) return 0.0f;
    float best = 1e9f, walked = 0.0f, bestAt = 0.0f;
    for (size_t i = 0; i + 1 < route_.size(); ++i) {
        const Vec3 a = route_[i], b = route_[i + 1];
        const Vec3 ab(b.x - a.x, 0, b.z - a.z);
        const float len2 = ab.x * ab.x + ab.z * ab.z;
        // Two equal route points give a stretch of no length; t stays 0 there to avoid dividing by
        // zero.
        const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
        const float off = std::hypot(p.x - (a.x + ab.x * t), p.z - (a.z + ab.z * t));
        const float len = std::sqrt(len2);
        if (off < best) {
            best = off;
            bestAt = walked + t * len;
        }
        walked += len;
    }
    return bestAt + 2.0f * best;
}

// The height of `p` plays no part: the area test uses a point just below the water's depth, and
// the cast runs from 3 m above the surface to 0.5 m below it. A kinematic body counts as a deck,
// while other bodies and triggers are looked through, up to eight of them.
bool LevelAutopilot::overDeepWater(const World& world, const Vec3& p) {
    const DeepWater* water = world.single<DeepWater>();
    if (!water || !water->under(Vec3(p.x, water->surface - water->depth - 0.1f, p.z))) return false;
    // The water's areas take in the piers and pass under the bridges: what has a solid
    // ground or deck between just above the surface and just below it is dry.
    Vec3 from(p.x, water->surface + 3.0f, p.z);
    const Vec3 to(p.x, water->surface - 0.5f, p.z);
    RaycastHit hit;
    for (int i = 0; i < 8 && Physics::lineCast(from, to, hit); ++i) {
        const bool moves = hit.body && !hit.body->isKinematic;
        if (!hit.isTrigger && !moves) return false;
        from = hit.point + Vec3(0, -0.05f, 0); // a coin's trigger, a form: look on below it
    }
    return true;
}

void LevelAutopilot::solidBoxes(const World& world, std::vector<NavMesh::Box>& boxes, Vec2& lo, Vec2& hi) {
    // The mesh covers at least 120 m by 120 m around the origin, grows with the boxes found and is
    // cut at 260 m to each side, so that one far-off box cannot blow up its size.
    lo = Vec2(-60.0f);
    hi = Vec2(60.0f);
    std::vector<BoxCollider*> colliders;
    for (SceneObject* root : world.roots()) {
        if (root->name() == "Forms" || root->name() == "Traffic") continue;
        root->componentsInChildren(colliders, false);
    }
    for (BoxCollider* c : colliders) {
        const SceneObject& o = c->object();
        if (c->isTrigger || o.component<RigidBody>()) continue; // zones, and what moves
        NavMesh::Box b;
        const Vec3 s = o.lossyScale();
        // A mirrored object has a negative scale; the absolute value keeps the half sizes
        // positive. Size 4 at scale -2.5 gives a half size of 5.
        b.half = Vec3(std::abs(c->size.x * s.x), std::abs(c->size.y * s.y), std::abs(c->size.z * s.z)) * 0.5f;
        b.center = o.transformPoint(c->center);
        b.yaw = o.eulerAngles().y;
        // Boxes whose top is no higher than 0.3 m are left out, since as obstacles they would
        // close the very floor the forms move on.
        if (b.center.y + b.half.y <= 0.3f) continue; // the ground itself
        lo = glm::min(lo, Vec2(b.center.x, b.center.z) - Vec2(b.half.x, b.half.z));
        hi = glm::max(hi, Vec2(b.center.x, b.center.z) + Vec2(b.half.x, b.half.z));
        boxes.push_back(b);
    }
    lo = glm::max(lo, Vec2(-260.0f));
    hi = glm::min(hi, Vec2(260.0f));
}

void LevelAutopilot::buildNavMesh() {
    std::vector<NavMesh::Box> boxes;
    Vec2 lo, hi;
    solidBoxes(world(), boxes, lo, hi);
    std::string error;
    NavMesh::Settings settings;
    settings.agentRadius = 2.0f; // the widest vehicle keeps its flanks off the walls
    // A failed build is not fatal: waypoint() sees that the mesh is not built and returns the goal
    // itself.
    if (!nav_.build(lo, hi, 0.0f, boxes, settings, error)) Log::write("LevelAutopilot: " + error + "; steering straight");
}

Vec3 LevelAutopilot::waypoint(const SceneObject& form, const Vec3& goal) {
    if (!nav_.built()) return goal;
    const double now = GameTime::time();
    const Vec3 at = form.position();
    // A walk is planned again when the goal has shifted by more than 1 m, or after a second, since
    // the form may have strayed from it. pathGoal_ starts far outside the level, so the first call
    // always plans.
    if (flatDistance(goal, pathGoal_) > 1.0f || now >= nextPath_) {
        pathGoal_ = goal;
        nextPath_ = now + 1.0;
        if (!nav_.findPath(Vec3(at.x, 0, at.z), Vec3(goal.x, 0, goal.z), path_, 3.0f)) path_.clear();
    }
    while (!path_.empty() && flatDistance(path_.front(), at) < 5.0f) path_.erase(path_.begin());
    // Corners closer than 5 m have been dropped by now, so the form heads for the next one before
    // it reaches the present one.
    return path_.empty() ? goal : path_.front();
}

// Turns a point in the world into the two stick axes. Walkers push the stick in the direction of
// travel; everything else steers by the angle to the target and uses the vertical axis as
// throttle. `speed` scales the push, and both branches change their output while unstickUntil_
// lies ahead.
void LevelAutopilot::drive(SceneObject& form, const Vec3& target, float speed) {
    const Vec3 to = target - form.position();
    const float turn = turnTo(form.eulerAngles().y, to);
    const double now = GameTime::time();
    float h = 0, v = 0;
    if (auto* walk = form.component<CharacterLocomotion>(); walk && !walk->steering) {
        // The stick is read relative to the view camera's heading, when there is one.
        Vec3 dir(to.x, 0, to.z);
        if (walk->viewCamera) dir = math::angleAxis(-walk->viewCamera->eulerAngles().y, Vec3(0, 1, 0)) * dir;
        const float len = std::hypot(dir.x, dir.z);
        if (len > 1e-3f) {
            h = dir.x / len * speed;
            v = dir.z / len * speed;
        }
        // Turns the stick a quarter to the left: full forward (0, 1) becomes (-1, 0).
        if (now < unstickUntil_) std::swap(h, v), h = -h; // sidestep round what holds it
    } else {
        // Steering reaches full lock at 35 degrees, so 17.5 degrees gives half. Beyond 60 degrees
        // the throttle drops to 0.45, which tightens the turn.
        h = std::clamp(turn / 35.0f, -1.0f, 1.0f);
        v = std::abs(turn) > 60.0f ? 0.45f * speed : speed;
        // Easing off toward what it goes for, so that a fast vehicle does not overshoot it.
        auto* vehicle = form.component<VehicleController>();
        if (vehicle && vehicle->flying()) {
            // In the air it turns on the spot: it slows for what is near or behind it, and
            // brakes with the pedal, so that it does not circle round what it goes for.
            const float wanted = std::abs(turn) > 45.0f ? 3.0f : std::clamp(std::hypot(to.x, to.z) * 1.2f, 6.0f, 40.0f);
            // The throttle follows the gap between wanted and actual speed, with full pedal from a
            // gap of 5. At 20 m from the target and facing it, 24 is wanted; at a speed of 30 the
            // gap of -6 is clamped to full braking.
            v = std::clamp((wanted * speed - vehicle->speed()) / 5.0f, -1.0f, 1.0f);
        } else if (!vehicle || vehicle->kind != VehicleKind::Flying) {
            // Inside 14 m the throttle shrinks with the distance: 7 m gives half. The floor of
            // 0.45 keeps the vehicle rolling until it arrives.
            v *= std::clamp(std::hypot(to.x, to.z) / 14.0f, 0.45f, 1.0f);
        }
        if (now < unstickUntil_) {
            v = -0.8f;
            h = -h;
        }
    }

    Input::setAxisOverride("Horizontal", h);
    Input::setAxisOverride("Vertical", v);
}

// Lift is in proportion to the height still missing and full from 2 m: at 10 m with a cruise
// height of 11 it is 0.5. Over water a goal at 0.2 m gives 0.8, which the floor raises to 1.2 m.
// Other vehicles and walkers get 0 and leave `straight` false.
float LevelAutopilot::flightLift(SceneObject& form, const Vec3& goal, bool& straight) const {
    straight = false;
    auto* vehicle = form.component<VehicleController>();
    if (!vehicle || vehicle->kind != VehicleKind::Flying) return 0.0f;
    const Vec3 at = form.position();
    const bool belowWet = overDeepWater(world(), at);
    if (!belowWet && !overDeepWater(world(), goal)) return vehicle->flying() ? -1.0f : 0.0f; // lands, or drives on
    // Over the land it keeps above the stacks and roofs on its way, straight for the water;
    // over the water it flies at the height of what it goes for, never low enough to touch
    // the surface, and round what stands in the water (a ship) by the mesh's walk.
    straight = !belowWet;
    const float height = belowWet ? std::max(goal.y + 0.6f, 1.2f) : cruiseHeight;
    return std::clamp((height - at.y) * 0.5f, -1.0f, 1.0f);
}

// The robot fires single shots at least 0.7 s apart and never touches firing_. For the other forms
// the trigger is held, so WStart and WExit are called only when the state changes, not on every
// frame.
void LevelAutopilot::fire(SceneObject& form, bool on) {
    auto* w = form.component<WeaponController>();
    if (!w) return;
    const std::string name = formName(form);
    if (name == "robot") {
        if (on && GameTime::time() >= nextShot_) {
            nextShot_ = GameTime::time() + 0.7;
            // The rocket pod, then the cannon, in turn.
            if (int(nextShot_ * 10) % 2 == 0) w->WeaponStart();
            else w->Weapon2Start();
        }
        return;
    }
    if (on != firing_) {
        if (on) w->WStart(true);
        else w->WExit(false);
        firing_ = on;
    }
}

void LevelAutopilot::onFrame() {
    if (done_) return;
    if (!level_) level_ = world().single<levelmanager>();
    if (!level_) return;
    if (planned_ != level_->selectedlevel) loadPlan(level_->selectedlevel);
    auto* flow = level_->object().component<mygamemanager>();
    if (flow) {
        if (flow->successpanel && flow->successpanel->activeInScene()) return finish("won");
        if (flow->timeuppanel && flow->timeuppanel->activeInScene()) return finish("lost (time up)");
        // The fail panel serves two endings; hit points left over mean that the clock ran out.
        if (flow->failpanel && flow->failpanel->activeInScene())
            return finish(DamageManager::playerHP > 0 ? "lost (time up)" : "lost (destroyed)");
        if (flow->gameplaycontrols && !flow->gameplaycontrols->activeInScene()) {
            release(); // the goal is reached (the dance follows) or the mission has not started
            return;
        }
    }
    SceneObject* form = level_->currentplayer.get();
    if (!form || !form->activeInScene() || !level_->currentlevelz || !level_->currentlevelz->activeInScene()) {
        release();
        return;
    }
    const double now = GameTime::time();
    // Runs once per activation, on the first frame with an active form and level. The mesh is
    // built here and not in onActivate, so it shows the scene as play finds it.
    if (startedAt_ < 0) {
        startedAt_ = now;
        buildNavMesh();
        if (auto* t = world().single<TimeController>())
            if (planned_ >= 1 && planned_ <= t->timeToCompleteLevels.size())
                clock_ = t->timeToCompleteLevels[planned_ - 1];
        stuckCheckAt_ = now + 1.5;
        stuckFrom_ = form->position();
    }
    const std::string name = formName(*form);
    if (std::find(formsUsed_.begin(), formsUsed_.end(), name) == formsUsed_.end()) formsUsed_.push_back(name);

    // The route: the leg being played, and the form it asks for.
    while (leg_ < legs_.size() && flatDistance(form->position(), legs_[leg_].to) < arriveRadius * 4) ++leg_;
    // Past the last leg its form stays the wanted one. Without a plan the present form is wanted,
    // so nothing changes.
    const std::string wanted = legs_.empty() ? name : legs_[std::min(leg_, legs_.size() - 1)].form;
    // Six seconds must pass between two requests, which leaves time for one change to finish
    // before the next step of a longer chain. transformAt_ starts at -100, so the first one need
    // not wait.
    if (wanted != name && now - transformAt_ > 6.0) {
        const std::string op = stepToward(name, wanted);
        if (!op.empty()) {
            release();
            transformAt_ = now;
            callOperation(*level_, op);
            // `form` was read before the operation and may no longer be the player's form, so the
            // rest waits for the next frame.
            return;
        }
    }

    // Fight what is in range with a form that carries weapons.
    SceneObject* enemy = armed(name) ? nearestEnemy(*form) : nullptr;
    // Scoring every object is spread to twice a second, except when the goal is gone or has been
    // hidden, as a taken coin is.
    if (now >= nextPlan_ || !goal_ || !goal_->activeInScene()) {
        goal_ = ObjectRef(chooseGoal(*form));
        nextPlan_ = now + 0.5;
    }
    // Stuck: it has hardly moved for a while although it drives; it backs out and gives up
    // this goal for a time.
    if (now >= stuckCheckAt_) {
        // Less than 1 m in 1.5 s counts as stuck. The form then backs out for 1.2 s, and the goal
        // is barred for 10 s so that chooseGoal does not return it at once. While it is already
        // backing out the test is held off.
        if (flatDistance(form->position(), stuckFrom_) < 1.0f && now >= unstickUntil_ && goal_) {
            unstickUntil_ = now + 1.2;
            avoid_.push_back({goal_.get(), now + 10.0});
            goal_ = ObjectRef();
        }
        stuckFrom_ = form->position();
        stuckCheckAt_ = now + 1.5;
    }

    // The fallback lies straight ahead, so a form with neither goal nor leg has no angle to turn
    // through.
    Vec3 target = form->position() + form->forward();
    float speed = 1.0f;
    if (goal_) target = goal_->position();
    else if (leg_ < legs_.size()) target = legs_[leg_].to;
    else speed = 0.0f;
    if (enemy) {
        const float aim = std::abs(turnTo(form->eulerAngles().y, enemy->position() - form->position()));
        if (form->component<VehicleController>()) {
            // A vehicle keeps going for its goal and fires at what comes before its gun.
            fire(*form, aim < 30.0f);
        } else {
            // The robot stands, faces the enemy and fires.
            target = enemy->position();
            speed = 0.0f;
            fire(*form, aim < 25.0f);
        }
    } else {
        fire(*form, false);
    }
    // Speed is 0 when the robot fights or when there is nothing to go for. A form that is backing
    // out skips this and drives on, or it would stay wedged.
    if (speed <= 0.0f && now >= unstickUntil_) {
        // Turning on the spot toward the enemy.
        const float turn = turnTo(form->eulerAngles().y, target - form->position());
        if (auto* walk = form->component<CharacterLocomotion>(); walk && !walk->steering) {
            // A walker turns by moving, so it gets a slight push of the stick toward the target.
            drive(*form, target, 0.15f);
        } else {
            Input::setAxisOverride("Horizontal", std::clamp(turn / 30.0f, -1.0f, 1.0f));
            Input::setAxisOverride("Vertical", 0.0f);
        }
        stuckFrom_ = form->position(); // standing to fight is not being stuck
        return;
    }
    bool straight = false;
    // Must come before drive(): it also sets `straight`, which decides between the target itself
    // and the mesh's next corner.
    const float lift = flightLift(*form, target, straight);
    Input::setAxisOverride("Lift", lift);
    drive(*form, straight ? target : waypoint(*form, target), speed);
}
