// The models committed under content/models/ load as the game expects them.
#include <gtest/gtest.h>

#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/model/GltfModel.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Skin.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/model/ModelFixture.h"

using namespace engine;

namespace {

// Loads committed models and templates from the content root and checks them in two ways. Some
// tests read the GltfModel's own arrays (nodes, meshes, skins, clips), while others instantiate a
// TemplateAsset in the fixture's world, play a clip and measure where the scene objects end up.
// The parameterised suites derive from this fixture, so one test body runs once for each vehicle,
// character or template in its list. The small lookups return null or -1 on a miss, and the tests
// use ASSERT where a later line would dereference or index the result.
class ShippedModels : public modeltest::ModelFixture {
protected:
    // The base set-up runs first, so the content root set here is the one in force when a test
    // body starts.
    void SetUp() override {
        ModelFixture::SetUp();
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    }
    // Records a failure with the loader's message but still returns the null pointer: ASSERT
    // cannot be used in a function that returns a value. A caller therefore needs its own
    // ASSERT_TRUE before it dereferences the result.
    std::shared_ptr<GltfModel> model(const std::string& path) {
        std::string error;
        auto m = AssetCache::load<GltfModel>(path, error);
        EXPECT_TRUE(m) << error;
        return m;
    }
};

// Gives the first clip of that name, or null. The pointer does not own the clip, so the model has
// to outlive it.
const AnimationClip* clip(const GltfModel& m, const std::string& name) {
    for (const auto& c : m.clips)
        if (c->name == name) return c.get();
    return nullptr;
}

} // namespace

TEST_F(ShippedModels, RobotIsOneSkinnedMeshWithItsClips) {
    auto m = model("models/robot.glb");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->skins.size(), 1u);
    EXPECT_EQ(m->skins[0].joints.size(), 11u);
    // The meshes are picked by position below: entry 0 has to be the body and entry 1 its far
    // version, so the count must hold before anything is indexed.
    ASSERT_EQ(m->meshes.size(), 2u) << "the body and its coarse version";
    EXPECT_EQ(m->meshes[0].primitives.size(), 1u) << "one draw per robot";
    const Mesh& body = *m->meshes[0].primitives[0].mesh;
    ASSERT_TRUE(body.coarse) << "RobotBody_coarse is the far version";
    // The far version needs fewer than half the triangles: a body of 2400 allows at most 1199.
    // Doubling the smaller count avoids the rounding of an integer division.
    EXPECT_LT(body.coarse->triangleCount() * 2, body.triangleCount());
    EXPECT_EQ(body.coarse->skin.size(), body.coarse->vertices.size());
    // Skin weights and colours run parallel to the vertices, one entry each, so a shorter array
    // would leave some vertices without a joint or a colour.
    EXPECT_EQ(body.skin.size(), body.vertices.size());
    EXPECT_EQ(body.colors.size(), body.vertices.size()) << "the palette comes in vertex colours";
    EXPECT_GT(body.triangleCount(), 2000u) << "bevelled, not boxes";
    // About 1.95 m tall to the antenna tip, feet on the ground.
    EXPECT_NEAR(body.bounds.min.y, 0.0f, 0.02f);
    EXPECT_NEAR(body.bounds.max.y, 1.96f, 0.05f);
    for (const char* name : {"idle", "run", "attack", "shoot", "shoot1", "smash"}) EXPECT_TRUE(clip(*m, name)) << name;
    // The robot form's moves carry the events its weapons and its smash act on.
    for (auto [name, operation] : {std::pair{"shoot", "Weaponanim"}, {"shoot1", "Weaponanim1"}, {"smash", "GetBodyEffect"}}) {
        const AnimationClip* move = clip(*m, name);
        ASSERT_TRUE(move) << name;
        EXPECT_FALSE(move->loop) << name;
        // Fatal, because the next lines read events[0]. Exactly one event also means that one play
        // of the move acts once.
        ASSERT_EQ(move->events.size(), 1u) << name;
        EXPECT_EQ(move->events[0].operation, operation) << name;
        EXPECT_GT(move->events[0].time, 0.1f) << name << ": the arm comes up first";
        EXPECT_LT(move->events[0].time, move->length) << name;
    }
    const AnimationClip* run = clip(*m, "run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->loop);
    ASSERT_EQ(run->events.size(), 2u);
    EXPECT_EQ(run->events[0].operation, "Footstep");
    EXPECT_EQ(run->events[1].argument, "right");
    EXPECT_FALSE(clip(*m, "attack")->loop);
    ASSERT_TRUE(m->controller);
    // defaultState is an index into the states of the same layer. Comparing the name it leads to
    // keeps the test valid when states are reordered.
    EXPECT_EQ(m->controller->layers[0].states[size_t(m->controller->layers[0].defaultState)].name, "idle");
}

TEST_F(ShippedModels, RobotCopiesPoseTheirOwnBones) {
    std::string error;
    // The same .glb path is loaded here as a TemplateAsset, the type that instantiate takes, and
    // not as a GltfModel.
    auto tmpl = AssetCache::load<TemplateAsset>("models/robot.glb", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject& a = world->instantiate(*tmpl);
    SceneObject& b = world->instantiate(*tmpl);
    ASSERT_EQ(world->findAll<SkinnedMeshRenderer>().size(), 2u) << "the coarse mesh draws through the full one";
    // The two renderers are taken in findAll's order. The last check needs rb to belong to b, the
    // copy made second and moved to x = 5.
    auto* ra = world->findAll<SkinnedMeshRenderer>()[0];
    auto* rb = world->findAll<SkinnedMeshRenderer>()[1];
    // If both renderers pointed at the same bone objects, a clip played on one robot would pose
    // the other as well.
    ASSERT_NE(ra->bones[0].get(), rb->bones[0].get());
    b.setPosition(Vec3(5, 0, 0));
    a.component<AnimationController>()->play("run");
    // Only a gets a clip to play. The steps let it move the bones before updatePose reads them.
    step(10);
    ASSERT_TRUE(ra->updatePose());
    ASSERT_TRUE(rb->updatePose());
    EXPECT_NE(ra->jointRows(), rb->jointRows()) << "one runs, the other stands";
    // The robot stands at x = 5, so its box may reach 1 m to the left of that. A box that ignored
    // the bones' place would lie around x = 0 and fail.
    EXPECT_GT(rb->posedBounds().min.x, 4.0f);
}

TEST_F(ShippedModels, RobotsClipsMoveTheRightLimbsTheRightWay) {
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>("models/robot.glb", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject& robot = world->instantiate(*tmpl);
    auto* anim = robot.component<AnimationController>();
    ASSERT_TRUE(anim);
    // The point measured is the origin of the LowerArm.R node, and the thresholds below are
    // distances that this origin travels.
    SceneObject* fistR = robot.find("Armature/Hips/Spine/UpperArm.R/LowerArm.R");
    SceneObject* shinL = robot.find("Armature/Hips/Thigh.L/Shin.L");
    ASSERT_TRUE(fistR && shinL);
    // A copy taken before any clip is played, since the play calls below move the same node.
    const Vec3 restFist = fistR->position();
    // The robot faces +z and its right is +x.
    EXPECT_GT(restFist.x, 0.2f) << "the right arm hangs at the robot's right";
    // The third argument chooses the point in the clip. The position is read straight afterwards
    // with no step between, so play has to pose the bones at once.
    anim->play("attack", -1, 0.6f); // the punch held
    const Vec3 punch = fistR->position();
    EXPECT_GT(punch.z - restFist.z, 0.2f) << "the punch goes forward";
    EXPECT_GT(punch.y - restFist.y, 0.15f) << "and up to the shoulder";
    anim->play("run", -1, 0.05f); // left leg forward at the start of the stride
    EXPECT_GT(shinL->position().z, 0.1f);
}

namespace {

// The vehicles: each a set of named nodes the game moves (wheels spun and steered about their
// centre, a turret, wings turning at their hinge, fans about their hub), so each moving part
// is its own node with its origin at its pivot and no turn or scale of its own.
struct VehicleModel {
    // Path below the content root. It also identifies the case in failure messages.
    const char* path;
    std::vector<const char*> moving; ///< parts the game turns, by node path
    std::vector<const char*> wheels; ///< a front wheel first
    const char* leftWheel;           ///< one of them on the vehicle's left
    float wheelRadius;
    float wheelHeight;               ///< of the centres: the radius, or more on a track belt
    Vec3 size;                       ///< at least this wide and long, about this tall (m)
    size_t maxTriangles;             ///< drawn near, every node's mesh (phone budget)
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const VehicleModel& v, std::ostream* os) { *os << v.path; }

// The fixture is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class ShippedVehicles : public ShippedModels, public ::testing::WithParamInterface<VehicleModel> {};

// Adds up the positions from the node to its root, where the parent index turns negative. A child
// at (1, 0, 0) under a parent at (0, 2, 0) gives (1, 2, 0). Turns and scales are left out, so the
// result holds only when the ancestors have none. An index of -1 gives the zero vector.
Vec3 nodeWorld(const GltfModel& m, int n) {
    Vec3 p(0);
    for (; n >= 0; n = m.nodes[size_t(n)].parent) p += m.nodes[size_t(n)].position;
    return p;
}

// Compares the full path from the root, such as "Turret/Barrel", and returns the first matching
// index, or -1 when there is none.
int nodeByPath(const GltfModel& m, const std::string& path) {
    for (size_t i = 0; i < m.nodes.size(); ++i)
        if (m.nodePath(int(i)) == path) return int(i);
    return -1;
}

} // namespace

TEST_P(ShippedVehicles, MovingPartsAreUnturnedNodesAtTheirPivots) {
    const VehicleModel& v = GetParam();
    auto m = model(v.path);
    ASSERT_TRUE(m);
    // A copy, so that appending the wheels leaves the shared test parameter as it was.
    std::vector<const char*> all = v.moving;
    all.insert(all.end(), v.wheels.begin(), v.wheels.end());
    for (const char* name : all) {
        const int n = nodeByPath(*m, name);
        ASSERT_GE(n, 0) << name;
        const auto& node = m->nodes[size_t(n)];
        // A quaternion and its negative are the same rotation, hence the absolute value. w is the
        // cosine of half the angle, so the tolerance of 0.0001 lets through a turn of about 1.6
        // degrees.
        EXPECT_NEAR(std::abs(node.rotation.w), 1.0f, 1e-4f) << name << " is turned";
        EXPECT_NEAR(glm::length(node.scale - Vec3(1)), 0.0f, 1e-4f) << name << " is scaled";
        ASSERT_GE(node.mesh, 0) << name;
    }
    // Wheels: centred on their node (so a spin keeps them in place), on the ground.
    for (const char* name : v.wheels) {
        // The lookups need no check here: the loop above has already ended the test if a wheel was
        // missing or had no mesh.
        const auto& node = m->nodes[size_t(nodeByPath(*m, name))];
        const Bounds& b = m->meshes[size_t(node.mesh)].primitives[0].mesh->bounds;
        // The bounds are in the node's own space, so a centre at zero means that the pivot lies in
        // the middle of the wheel.
        EXPECT_NEAR(glm::length(b.center()), 0.0f, 0.02f) << name;
        EXPECT_NEAR(b.extents().y, v.wheelRadius, 0.02f) << name;
        // Height of the wheel's centre, not of its lowest point. The tank's wheels have a radius
        // of 0.34 m at a height of 0.45 m, which leaves 0.11 m below them for the belt.
        EXPECT_NEAR(nodeWorld(*m, nodeByPath(*m, name)).y, v.wheelHeight, 0.02f) << name << " floats or sinks";
    }
    EXPECT_GT(nodeWorld(*m, nodeByPath(*m, v.wheels[0])).z, 0.0f) << "the front is +z in the game";
    EXPECT_LT(nodeWorld(*m, nodeByPath(*m, v.leftWheel)).x, 0.0f) << "the left is -x in the game";
}

TEST_P(ShippedVehicles, BodyHasTheSizeOfItsLayoutAndKeepsToThePhoneBudget) {
    const VehicleModel& v = GetParam();
    auto m = model(v.path);
    ASSERT_TRUE(m);
    size_t drawn = 0;
    // Starts inside out, so the first mesh replaces both corners and the box then only grows.
    Bounds all{Vec3(1e9f), Vec3(-1e9f)};
    bool coarse = false;
    for (size_t i = 0; i < m->nodes.size(); ++i) {
        const auto& node = m->nodes[i];
        if (node.mesh < 0) continue;
        const auto& entry = m->meshes[size_t(node.mesh)];
        // A non-negative coarseOf marks the far version of another mesh. It is skipped because it
        // would count the body twice in the triangles drawn.
        if (entry.coarseOf >= 0) {
            coarse = true;
            continue;
        }
        for (const auto& p : entry.primitives) {
            // Counted per node and not per mesh, so a wheel mesh shared by four nodes costs four
            // times its triangles, as it does when drawn.
            drawn += p.mesh->triangleCount();
            EXPECT_EQ(p.mesh->colors.size(), p.mesh->vertices.size()) << entry.name << ": the palette is in vertex colours";
            const Vec3 at = nodeWorld(*m, int(i));
            // The box is shifted but not turned, which is right for nodes without rotation or
            // scale, as nodeWorld also assumes.
            all.min = glm::min(all.min, p.mesh->bounds.min + at);
            all.max = glm::max(all.max, p.mesh->bounds.max + at);
        }
    }
    EXPECT_TRUE(coarse) << "a far version of the body";
    EXPECT_LE(drawn, v.maxTriangles);
    EXPECT_GT(drawn, 1500u) << "bevelled, not boxes";
    EXPECT_NEAR(all.min.y, 0.0f, 0.03f) << "stands on the ground";
    const Vec3 size = all.max - all.min;
    // Height is held from both sides, while width and length have only a lower limit. For the car
    // that means 1.45 to 1.75 m tall, at least 2.1 m wide and at least 4.1 m long.
    EXPECT_NEAR(size.y, v.size.y, 0.15f);
    EXPECT_GE(size.x, v.size.x - 0.1f);
    EXPECT_GE(size.z, v.size.z - 0.1f);
    EXPECT_NEAR(all.center().x, 0.0f, 0.05f) << "symmetric about its length";
}

// The values follow the order of VehicleModel's fields. Wheel radius and centre height are
// neighbouring floats, so swapping them would still compile. An empty first list means no moving
// parts are checked besides the wheels.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, ShippedVehicles,
    ::testing::Values(
        VehicleModel{"models/car.glb", {}, {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}, "WheelRL", 0.45f, 0.45f,
                     {2.2f, 1.6f, 4.2f}, 4000},
        VehicleModel{"models/tank.glb", {"Turret", "Turret/Barrel", "TreadL", "TreadR", "SprocketL", "IdlerR"},
                     {"WheelL0", "WheelR0", "WheelL1", "WheelR1", "WheelL2", "WheelR2"}, "WheelL2", 0.34f, 0.45f, {3.0f, 2.55f, 4.4f}, 4000},
        VehicleModel{"models/flyingcar.glb", {"WingL", "WingR", "WingL/FanL", "WingR/FanR", "Boost"},
                     {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}, "WheelRL", 0.3f, 0.3f, {4.9f, 1.45f, 3.8f}, 4000},
        VehicleModel{"models/rickshaw.glb", {"Handlebar", "Handlebar/Horn"}, {"WheelF", "WheelRL", "WheelRR"}, "WheelRL", 0.4f, 0.4f,
                     {1.5f, 2.02f, 3.1f}, 4500},
        VehicleModel{"models/saloon.glb", {}, {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}, "WheelRL", 0.42f, 0.42f, {1.9f, 1.5f, 4.2f}, 3500},
        VehicleModel{"models/taxi.glb", {}, {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}, "WheelRL", 0.42f, 0.42f, {1.8f, 1.72f, 3.9f}, 3500},
        VehicleModel{"models/van.glb", {}, {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}, "WheelRL", 0.45f, 0.45f, {2.0f, 2.26f, 4.8f}, 3500}));

TEST_F(ShippedModels, TankBeltsCarryALinkTextureAllRoundThem) {
    auto m = model("models/tank.glb");
    ASSERT_TRUE(m);
    for (const char* name : {"TreadL", "TreadR"}) {
        const int n = nodeByPath(*m, name);
        ASSERT_GE(n, 0) << name;
        const auto& p = m->meshes[size_t(m->nodes[size_t(n)].mesh)].primitives[0];
        ASSERT_TRUE(p.material);
        EXPECT_TRUE(p.material->texture("_MainTex")) << name << ": the texture the tank scrolls";
        // The first vertex replaces both limits. A mesh without vertices would leave a large
        // negative span and fail the check below.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& vtx : p.mesh->vertices) {
            lo = std::min(lo, vtx.uv.y);
            hi = std::max(hi, vtx.uv.y);
        }
        // About 9.9 m of belt at 0.9 m a texture unit, in whole units so the pattern closes.
        EXPECT_NEAR(hi - lo, 11.0f, 0.01f) << name;
    }
}

// Every character model: one skinned mesh with its far version, coloured per vertex, within
// the phone's triangle budget (docs/art.md), standing on the ground at its size, with the
// clips the game's controllers name and footsteps on the run.
struct CharacterCase {
    // Bare name: the test adds the folder and the extension. It also becomes the test's name,
    // where GoogleTest accepts only letters, digits and underscores.
    const char* file;
    size_t joints;
    float minHeight, maxHeight; ///< metres, feet to the top
    // Clips that must exist and loop. A "shoot" listed here has to loop, unlike the robot's, which
    // plays once.
    std::vector<const char*> clips;
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.file; }

class ShippedCharacters : public ShippedModels, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(ShippedCharacters, AreOneSkinnedMeshWithTheirClips) {
    const CharacterCase& c = GetParam();
    auto m = model(std::string("models/") + c.file + ".glb");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->skins.size(), 1u);
    EXPECT_EQ(m->skins[0].joints.size(), c.joints);
    ASSERT_EQ(m->meshes.size(), 2u) << "the body and its coarse version";
    ASSERT_EQ(m->meshes[0].primitives.size(), 1u) << "one draw per character";
    const Mesh& body = *m->meshes[0].primitives[0].mesh;
    ASSERT_TRUE(body.coarse);
    EXPECT_LT(body.coarse->triangleCount() * 2, body.triangleCount());
    EXPECT_EQ(body.skin.size(), body.vertices.size());
    EXPECT_EQ(body.colors.size(), body.vertices.size()) << "the palette comes in vertex colours";
    EXPECT_GE(body.triangleCount(), 2000u) << "bevelled, not boxes";
    EXPECT_LE(body.triangleCount(), 5000u) << "a phone's budget for a character";
    EXPECT_NEAR(body.bounds.min.y, 0.0f, 0.03f) << "feet on the ground";
    // These are the mesh's own bounds before any clip poses it. ShippedPlacedModels measures the
    // posed box instead.
    EXPECT_GE(body.bounds.max.y, c.minHeight);
    EXPECT_LE(body.bounds.max.y, c.maxHeight);
    for (const char* name : c.clips) {
        const AnimationClip* k = clip(*m, name);
        ASSERT_TRUE(k) << name;
        EXPECT_TRUE(k->loop) << name;
        EXPECT_GT(k->length, 0.3f) << name;
    }
    const AnimationClip* run = clip(*m, "run");
    ASSERT_TRUE(run);
    ASSERT_EQ(run->events.size(), 2u);
    EXPECT_EQ(run->events[0].operation, "Footstep");
    EXPECT_EQ(run->events[0].argument, "left");
    EXPECT_EQ(run->events[1].argument, "right");
    // In a run of 0.6 s the right foot's event has to lie between 0.28 and 0.32 s.
    EXPECT_NEAR(run->events[1].time, run->length / 2, 0.02f) << "the second foot lands half a stride later";
    ASSERT_TRUE(m->controller);
    EXPECT_EQ(m->controller->layers[0].states[size_t(m->controller->layers[0].defaultState)].name, "idle");
}

// The closing lambda names each case after its file, so a file may appear only once in the list.
INSTANTIATE_TEST_SUITE_P(
    Cast, ShippedCharacters,
    ::testing::Values(CharacterCase{"dog", 8, 1.0f, 1.4f, {"idle", "run"}}, CharacterCase{"cat", 8, 0.8f, 1.2f, {"idle", "run"}},
                      CharacterCase{"deer", 8, 1.6f, 2.3f, {"idle", "run"}}, CharacterCase{"horse", 8, 1.9f, 2.4f, {"idle", "run"}},
                      CharacterCase{"bear", 8, 1.4f, 1.9f, {"idle", "run"}}, CharacterCase{"tiger", 8, 1.3f, 1.8f, {"idle", "run"}},
                      CharacterCase{"piggy", 8, 0.5f, 0.9f, {"idle", "run"}},
                      CharacterCase{"chicken", 7, 0.5f, 0.8f, {"idle", "run"}},
                      CharacterCase{"toy", 12, 1.6f, 2.0f, {"idle", "run"}},
                      CharacterCase{"soldier", 11, 1.7f, 1.95f, {"idle", "run", "shoot"}},
                      CharacterCase{"combatbot", 11, 1.95f, 2.4f, {"idle", "run", "shoot"}}),
    [](const ::testing::TestParamInfo<CharacterCase>& info) { return std::string(info.param.file); });

// The four-legged ones trot: at the start of the stride the left front and right back legs
// reach forward (+z, the way the animal faces) and the other two back.
class ShippedAnimals : public ShippedModels, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedAnimals, TrotWithTheDiagonalLegsTogether) {
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>(std::string("models/") + GetParam() + ".glb", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject& animal = world->instantiate(*tmpl);
    auto* anim = animal.component<AnimationController>();
    ASSERT_TRUE(anim);
    // Where each leg points at rest (straight down), in the leg's own frame: the idle
    // clip leaves the legs as they are.
    std::map<std::string, Vec3> down;
    for (const char* leg : {"Leg.FL", "Leg.FR", "Leg.BL", "Leg.BR"}) {
        SceneObject* o = animal.find(std::string("Armature/Hips/") + leg);
        ASSERT_TRUE(o) << leg;
        // Undoing the leg's rest rotation turns world down into the leg's own frame. Multiplying
        // by the rest rotation again would give (0, -1, 0), so any z that appears later comes from
        // the clip. This must be read before "run" is played.
        down[leg] = glm::inverse(o->rotation()) * Vec3(0, -1, 0);
    }
    anim->play("run", -1, 0.0f);
    // Gives the leg's present direction as a unit vector. Its z is the sine of the forward swing,
    // so the limit of 0.3 asks for about 17 degrees. Only the four names stored above may be
    // passed: the map would add a zero vector for another one.
    auto foot = [&](const char* leg) { return animal.find(std::string("Armature/Hips/") + leg)->rotation() * down[leg]; };
    EXPECT_GT(foot("Leg.FL").z, 0.3f);
    EXPECT_GT(foot("Leg.BR").z, 0.3f);
    EXPECT_LT(foot("Leg.FR").z, -0.3f);
    EXPECT_LT(foot("Leg.BL").z, -0.3f);
    SceneObject* head = animal.find("Armature/Hips/Neck/Head");
    SceneObject* tail = animal.find("Armature/Hips/Tail");
    ASSERT_TRUE(head && tail);
    EXPECT_GT(head->position().z, tail->position().z + 0.4f) << "the head is at the front";
}

// A model listed here needs the four Leg nodes, Neck/Head and Tail under Armature/Hips, as the
// test looks them up by path.
INSTANTIATE_TEST_SUITE_P(Cast, ShippedAnimals, ::testing::Values("dog", "cat", "deer", "horse", "bear", "tiger", "piggy"));

// The enemies shoot from a raised weapon: in the "shoot" clip the right forearm comes up
// and forward from where it hangs.
class ShippedShooters : public ShippedModels, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedShooters, RaiseTheirWeaponToShoot) {
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>(std::string("models/") + GetParam() + ".glb", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject& enemy = world->instantiate(*tmpl);
    auto* anim = enemy.component<AnimationController>();
    SceneObject* hand = enemy.find("Armature/Hips/Spine/UpperArm.R/LowerArm.R");
    ASSERT_TRUE(anim && hand);
    // The idle pose is the baseline, so the differences below measure what "shoot" changes against
    // the way the enemy stands and not against the bind pose.
    anim->play("idle", -1, 0.0f);
    const Vec3 rest = hand->position();
    EXPECT_GT(rest.x, 0.2f) << "the weapon arm is the model's right";
    // Posed at the very start of the clip, so the weapon has to be up from the first moment and
    // not only later on.
    anim->play("shoot", -1, 0.0f);
    EXPECT_GT(hand->position().z - rest.z, 0.15f) << "forward";
    EXPECT_GT(hand->position().y - rest.y, 0.1f) << "and up";
}

INSTANTIATE_TEST_SUITE_P(Cast, ShippedShooters, ::testing::Values("soldier", "combatbot"));

// A model inside a template (the pets, the opponents) stands where the template puts it, at
// the template's scale, posed by its clips.
struct PlacedCase {
    const char* templatePath;
    float minHeight, maxHeight; ///< metres, the posed model from the ground up
};

void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.templatePath; }

class ShippedPlacedModels : public ShippedModels, public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(ShippedPlacedModels, StandOnTheGroundAtTheirSize) {
    const PlacedCase& c = GetParam();
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>(c.templatePath, error);
    ASSERT_TRUE(tmpl) << error;
    // Quat takes w first, so this is no rotation. The place is away from the origin on both ground
    // axes, so a model that ignored it would miss the centre checks below.
    SceneObject& o = world->instantiate(*tmpl, Vec3(10, 0, 5), Quat(1, 0, 0, 0));
    // Switched on explicitly, so the result does not depend on the state in which the template
    // leaves its root.
    o.setActive(true);
    step(20);
    auto* skin = o.componentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_TRUE(skin);
    // The pose has to be brought up to date first, as the box read next is that of the posed mesh.
    ASSERT_TRUE(skin->updatePose());
    const Bounds& box = skin->posedBounds();
    EXPECT_NEAR(box.min.y, 0.0f, 0.1f);
    EXPECT_GE(box.max.y, c.minHeight);
    EXPECT_LE(box.max.y, c.maxHeight);
    EXPECT_NEAR((box.min.x + box.max.x) / 2, 10.0f, 1.0f);
    // The middle of the box may lie between z = 3.5 and 6.5, which leaves room for a pose that is
    // not centred on its root.
    EXPECT_NEAR((box.min.z + box.max.z) / 2, 5.0f, 1.5f);
}

// Heights as placed by the template, so they can differ from the bare model's: the piggy is
// allowed 0.8 to 1.2 m here and 0.5 to 0.9 m in ShippedCharacters.
INSTANTIATE_TEST_SUITE_P(Templates, ShippedPlacedModels,
                         ::testing::Values(PlacedCase{"templates/combat/piggy.json", 0.8f, 1.2f},
                                           PlacedCase{"templates/combat/chicken.json", 0.7f, 1.1f},
                                           PlacedCase{"templates/combat/soldier.json", 1.7f, 2.0f},
                                           PlacedCase{"templates/combat/heavywalker.json", 2.2f, 2.6f}));

TEST_F(ShippedModels, CrateIsOneNormalMappedPropWithItsTangents) {
    auto m = model("models/crate.glb");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->meshes.size(), 1u);
    ASSERT_EQ(m->meshes[0].primitives.size(), 1u) << "one draw";
    const GltfModel::Primitive& p = m->meshes[0].primitives[0];
    EXPECT_LT(p.mesh->triangleCount(), 800u) << "a prop's budget";
    // A plain box has six faces of two triangles, 12 in all, so anything above that has extra
    // geometry.
    EXPECT_GT(p.mesh->triangleCount(), 12u) << "bevelled, not a bare box";
    ASSERT_EQ(p.mesh->tangents.size(), p.mesh->vertices.size()) << "exported with its tangents";
    // The first three components are the tangent's direction and must have unit length. The fourth
    // is a sign, +1 or -1, that tells which way the bitangent points, so it is compared exactly.
    for (const Vec4& t : p.mesh->tangents) {
        EXPECT_NEAR(glm::length(Vec3(t)), 1, 1e-3f);
        EXPECT_EQ(std::abs(t.w), 1.0f);
    }
    ASSERT_TRUE(p.material);
    EXPECT_TRUE(p.material->hasTexture("_NormalMap"));
    EXPECT_TRUE(p.material->hasTexture("_MainTex"));
    EXPECT_NEAR(p.mesh->bounds.min.y, 0, 0.01f) << "on the ground";
    EXPECT_NEAR(p.mesh->bounds.max.y, 0.9f, 0.01f);
    // A single node, so the collider read from entry 0 is the one for the whole crate.
    ASSERT_EQ(m->nodes.size(), 1u);
    EXPECT_EQ(m->nodes[0].collider, "convex") << "it can be pushed about";
}
