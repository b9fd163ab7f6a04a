#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/nav/NavMesh.h"

class levelmanager;

/// The level bot: plays the level being played to its end, through the same input axes,
/// keys and buttons a player uses, for the end-to-end runs of every level. A script switches
/// it on (it sits on an inactive object of the level scene) once the mission has started.
///
/// It plans over the level file (content/levels/levelNN.json): the route's legs give the
/// form expected on each stretch, and it transforms (through the robot, as a player must)
/// when a leg asks for another form. It goes for the nearest coin of a coin level or the
/// nearest target of a target level (for a health pack first when its hit points run low),
/// steers the form toward it (walkers by stick, vehicles by throttle and steering), backs
/// out when it is stuck, and faces and fires at
/// enemies in range and in sight with the forms that carry weapons. The flying car takes to
/// the air for what lies over deep water (a coin over the river): it climbs over what stands
/// on the land, flies straight for it, holds its height over the water, and lands again once
/// the goal and the ground below are dry. At the end it writes one log line,
/// "LevelAutopilot: level N won|lost ...", with
/// its time against the clock, the hit points left, the kills and the forms used, and
/// shows `ended`.
class LevelAutopilot : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    float fightRange = 45.0f;   ///< m: enemies nearer than this are fought
    int healthLow = 1400;       ///< hit points below which a health pack comes first
    float arriveRadius = 2.0f;  ///< m: a route leg counts as reached this near its end
    float cruiseHeight = 11.0f; ///< m: the flying car's height over the land on its way to the water
    ObjectRef ended;            ///< shown when the level has ended (scripts wait for it)

    static void describe(engine::ClassBuilder<LevelAutopilot>& c);

    void onActivate() override;
    void onFrame() override;
    void onDeactivate() override;

    /// Signed degrees to turn from `yaw` to face along `to` (xz), in -180..180.
    static float turnTo(float yaw, const engine::Vec3& to);
    /// The transformation operation of the level manager that takes `from` one step toward
    /// `to` (forms by roster name), or empty when `from` is `to`; every change goes through
    /// the robot except the car and flying car, which switch directly.
    static std::string stepToward(const std::string& from, const std::string& to);
    /// Whether `other` can be seen from `form`: no solid that stands still (a wall, a stack,
    /// a house) is between them at a form's height. Only what is in sight is fought.
    static bool inSight(const engine::SceneObject& form, const engine::SceneObject& other);
    /// Whether (x, z) of `p` lies over the deep water of the place being played: in one of
    /// its water areas with no ground or deck below (a pier or a bridge is dry).
    static bool overDeepWater(const engine::World& world, const engine::Vec3& p);
    /// Every solid box of the scene that does not move (buildings, walls, form places; not
    /// the forms, traffic, opponents or trigger zones), and the ground they stand on, from
    /// `lo` to `hi` (x, z): what the bot's navigation mesh is built from.
    static void solidBoxes(const engine::World& world, std::vector<engine::NavMesh::Box>& boxes, engine::Vec2& lo,
                           engine::Vec2& hi);

private:
    struct Leg {
        engine::Vec3 to{0};
        std::string form;
    };
    void loadPlan(int level);
    engine::SceneObject* chooseGoal(engine::SceneObject& form);
    engine::SceneObject* nearestEnemy(engine::SceneObject& form) const;
    /// How far along the planned route `p` lies (m), with its distance off the route counted twice.
    float alongRoute(const engine::Vec3& p) const;
    /// The navigation mesh of the level as it stands at the start of play: the ground with
    /// every solid box of the scene that does not move (buildings, walls, form places).
    void buildNavMesh();
    /// The point to steer for on the way to `goal`: the next corner of the mesh's walk there,
    /// or the goal itself when the mesh has no walk to it.
    engine::Vec3 waypoint(const engine::SceneObject& form, const engine::Vec3& goal);
    void drive(engine::SceneObject& form, const engine::Vec3& target, float speed);
    /// The flying car's lift toward `goal`: up, held or down (0 when it stays on the ground);
    /// sets `straight` while it flies over the land (it then steers for the goal, not the
    /// ground's walk).
    float flightLift(engine::SceneObject& form, const engine::Vec3& goal, bool& straight) const;
    void fire(engine::SceneObject& form, bool on);
    void release();
    void finish(const char* outcome);
    std::string formName(const engine::SceneObject& form) const;

    levelmanager* level_ = nullptr;
    std::vector<Leg> legs_;
    std::vector<engine::Vec3> route_; ///< the start marker, then the legs' ends
    size_t leg_ = 0;
    int planned_ = 0;            ///< the level whose file is loaded
    int clock_ = 0;              ///< s: the level's clock, taken at the start of play
    double startedAt_ = -1;      ///< game time at the first frame of play
    double nextPlan_ = 0;
    double nextShot_ = 0;
    double transformAt_ = -100;  ///< game time of the last transformation asked
    double stuckCheckAt_ = 0;
    double unstickUntil_ = 0;
    engine::Vec3 stuckFrom_{0};
    ObjectRef goal_;
    std::vector<std::pair<const engine::SceneObject*, double>> avoid_; ///< goals given up, until when
    std::vector<std::string> formsUsed_;
    engine::NavMesh nav_;
    std::vector<engine::Vec3> path_;  ///< corners of the walk being followed
    engine::Vec3 pathGoal_{1e9f};
    double nextPath_ = 0;
    bool firing_ = false;
    bool done_ = false;
};
