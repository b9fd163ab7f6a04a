// The designed levels on the navigation mesh the level bot walks: from each level's start
// marker, every coin, pickup and target of its content is reached by a walk on the Detour mesh
// that Recast builds from the scene's solids (the level's place and its own form places); and
// on the skyline's street grid a walk up an open street is the street itself.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/kits/nav/NavMesh.h"
#include "level/LevelAutopilot.h"
#include "level/levelmanager.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class LevelNavigation : public testsupport::ShippedSceneFixture, public ::testing::WithParamInterface<int> {};

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

TEST_P(LevelNavigation, EveryCoinPickupAndTargetIsReachedFromTheStartOnTheMesh) {
    const int n = GetParam();
    progress::selectedlevel.set(n);
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
    auto* level = world->findFirst<levelmanager>(true);
    ASSERT_NE(level, nullptr);
    step(); // the level's place and content are made
    ASSERT_TRUE(level->currentlevelz);
    SceneObject& content = *level->currentlevelz;
    content.setActive(true);

    std::vector<NavMesh::Box> boxes;
    Vec2 lo, hi;
    LevelAutopilot::solidBoxes(*world, boxes, lo, hi);
    NavMesh mesh;
    std::string error;
    NavMesh::Settings walker; // the robot's width: every form walks or drives where it does
    ASSERT_TRUE(mesh.build(lo, hi, 0, boxes, walker, error)) << error;

    const Vec3 start = level->playerpos[n - 1]->position();
    std::vector<Vec3> corners;
    int checked = 0;
    for (const auto& child : content.children()) {
        std::vector<SceneObject*> items;
        if (child->name() == "Targets")
            for (const auto& t : child->children()) items.push_back(t.get());
        else if (startsWith(child->name(), "Coin") || startsWith(child->name(), "Health") ||
                 startsWith(child->name(), "Token"))
            items.push_back(child.get());
        for (SceneObject* item : items) {
            const Vec3 at = item->position();
            // A solid target is reached when the walk ends beside it.
            const float beside = item->compareTag("Target") ? 5.0f : 2.0f;
            EXPECT_TRUE(mesh.findPath(start, Vec3(at.x, 0, at.z), corners, beside))
                << "level " << n << ": " << item->name() << " at (" << at.x << ", " << at.z << ")";
            ++checked;
        }
    }
    EXPECT_GT(checked, 5);
}

// The skyline's centre is a grid of blocks under an elevated ring road: its long open streets
// once made the mesh's search go round a block or two where the street ran straight on.
class SkylineStreets : public testsupport::ShippedSceneFixture {};

TEST_F(SkylineStreets, AWalkUpAnOpenStreetIsTheStreet) {
    progress::selectedlevel.set(21);
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
    step(); // the season's place is made
    std::vector<NavMesh::Box> boxes;
    Vec2 lo, hi;
    LevelAutopilot::solidBoxes(*world, boxes, lo, hi);
    NavMesh mesh;
    std::string error;
    NavMesh::Settings bot;
    bot.agentRadius = 2.0f; // as the level bot builds it
    ASSERT_TRUE(mesh.build(lo, hi, 0, boxes, bot, error)) << error;
    struct Walk {
        Vec3 from, to;
    };
    // Up and down the street x = 120 inside the ring road, and along the avenue x = 60.
    for (const Walk& w : {Walk{Vec3(120, 0, -136), Vec3(120, 0, -20)}, Walk{Vec3(120, 0, -136), Vec3(132, 0, -50)},
                          Walk{Vec3(120, 0, 136), Vec3(120, 0, -40)}, Walk{Vec3(60, 0, -40), Vec3(60, 0, 120)}}) {
        std::vector<Vec3> corners;
        ASSERT_TRUE(mesh.findPath(w.from, w.to, corners));
        float walked = 0;
        Vec3 at = w.from;
        for (const Vec3& c : corners) walked += std::hypot(c.x - at.x, c.z - at.z), at = c;
        EXPECT_LT(walked, 1.05f * std::hypot(w.to.x - w.from.x, w.to.z - w.from.z))
            << "from (" << w.from.x << ", " << w.from.z << ") to (" << w.to.x << ", " << w.to.z << ")";
    }
}

// The levels designed so far (docs/levels.md); the rest join as they are designed.
INSTANTIATE_TEST_SUITE_P(Designed, LevelNavigation,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22, 23, 24, 25),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

} // namespace
#endif
