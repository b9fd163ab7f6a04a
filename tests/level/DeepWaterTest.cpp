// Deep water: a form that sinks in it comes back on the nearest shore point with a penalty.
#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "engine/core/Log.h"
#include "level/DeepWater.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class DeepWaterTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        water = &world->createObject("Water").addComponent<DeepWater>();
        // The surface and the depth put the limit at -1.4 - 1.0 = -2.4: the cases below leave a
        // form at -2.0 alone and bring one at -4 back.
        water->surface = -1.4f;
        water->depth = 1.0f;
        // Four numbers a rectangle: least x, least z, greatest x, greatest z. The two meet at z =
        // -10.
        water->areas = {-100, -100, 100, -10,  // the sea
                        -5, -10, 5, 100};      // the river
        // Three numbers a point, x, y and z: two points on the sea's shore and one on each bank of
        // the river.
        water->shore = {0, 0, -6, 50, 0, -6, 8, 0, 40, -8, 0, 40};
        water->penalty = 300;
        form = &world->createObject("car");
        // The health is static and outlives a test, so each one sets it anew.
        DamageManager::playerHP = 3000;
    }
    DeepWater* water = nullptr;
    SceneObject* form = nullptr;
};

struct WaterCase {
    const char* name;
    Vec3 at;
    bool rescued;
    Vec3 shore; ///< where it comes back (1 m above the point)
};

class DeepWaterCases : public DeepWaterTest, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(DeepWaterCases, OnlyAFormUnderTheSurfaceInTheWaterComesBack) {
    const WaterCase& c = GetParam();
    form->setPosition(c.at);
    // The return value, the position and the health must agree: a form that is not rescued is
    // neither moved nor charged.
    EXPECT_EQ(water->rescue(*form), c.rescued);
    if (c.rescued) {
        EXPECT_EQ(form->position(), c.shore + Vec3(0, 1, 0));
        EXPECT_EQ(DamageManager::playerHP, 2700);
        EXPECT_TRUE(Log::contains("car fell in the water"));
    } else {
        EXPECT_EQ(form->position(), c.at);
        EXPECT_EQ(DamageManager::playerHP, 3000);
    }
}

// The form sunk at (3, 45) is about 7 from the bank at (8, 40) and about 12 from the one at (-8,
// 40), so it comes back on the first.
INSTANTIATE_TEST_SUITE_P(
    Points, DeepWaterCases,
    ::testing::Values(WaterCase{"SunkInTheSea", Vec3(45, -4, -60), true, Vec3(50, 0, -6)},
                      WaterCase{"SunkInTheRiver", Vec3(3, -6, 45), true, Vec3(8, 0, 40)},
                      WaterCase{"FlyingOverTheSea", Vec3(45, 3, -60), false, Vec3()},
                      WaterCase{"JustUnderTheSurface", Vec3(45, -2.0f, -60), false, Vec3()},
                      WaterCase{"BelowGroundOutsideTheWater", Vec3(40, -4, 40), false, Vec3()}),
    [](const ::testing::TestParamInfo<WaterCase>& i) { return std::string(i.param.name); });

// 200 - 300 would be below zero; the health is held at 1 instead.
TEST_F(DeepWaterTest, ThePenaltyNeverEndsTheLevel) {
    DamageManager::playerHP = 200;
    form->setPosition(Vec3(0, -5, -50));
    EXPECT_TRUE(water->rescue(*form));
    EXPECT_EQ(DamageManager::playerHP, 1);
}

// A hand-edited place whose lists are not whole rectangles and points keeps the whole ones
// and says which field is broken.
TEST_F(DeepWaterTest, BrokenListsKeepTheirWholeEntries) {
    // One whole rectangle and a stray 7, then one whole point and a stray 1: the strays are cut
    // off, leaving 4 and 3 numbers.
    water->areas = {-100, -100, 100, -10, 7};
    water->shore = {0, 0, -6, 1};
    Log::clear();
    // The lists were changed after the component was added, and the step gives it the chance to
    // look at them.
    step(1);
    EXPECT_EQ(water->areas.size(), 4);
    EXPECT_EQ(water->shore.size(), 3);
    EXPECT_TRUE(Log::contains("Water: DeepWater.areas holds 5 numbers"));
    EXPECT_TRUE(Log::contains("Water: DeepWater.shore holds 4 numbers"));
}

} // namespace
