// The console's eyes on the world: where, expect-near and print, as scripts and the level
// bot's tests use them.
#include <gtest/gtest.h>

#include "app/AutomationConsole.h"
#include "app/WorldCommands.h"
#include "tests/app/TestComponents.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

/// /Yard/Tank (turned to face +x, at 3 0 -4 in a yard moved 10 m along x) with a Fuse.
class WorldCommandsTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        apptest::registerTestComponents();
        AutomationConsole::resetCommands();
        registerWorldConsoleCommands();
        auto& yard = world->createObject("Yard");
        // The yard is off the origin so that local and world positions differ: the tank's local x
        // of 3 becomes 13 in the world, and a command that reported the local one would be caught.
        yard.setPosition(Vec3(10, 0, 0));
        tank = &world->createObject("Tank", &yard);
        tank->setLocalPosition(Vec3(3, 0, -4));
        tank->setLocalRotation(math::fromEuler(Vec3(0, 90, 0)));
        // The pointer is borrowed from the tank, which owns the component.
        fuse = &tank->addComponent<apptest::Fuse>();
        fuse->label = "lit";
        console = std::make_unique<AutomationConsole>(*world, nullptr);
    }
    void TearDown() override {
        console.reset();
        AutomationConsole::resetCommands();
        WorldFixture::TearDown();
    }
    bool run(const std::string& line) {
        output.clear();
        return console->execute(line, output);
    }
    SceneObject* tank = nullptr;
    apptest::Fuse* fuse = nullptr;
    std::unique_ptr<AutomationConsole> console;
    std::string output;
};

TEST_F(WorldCommandsTest, WhereGivesTheWorldPositionAndFacing) {
    ASSERT_TRUE(run("where /Yard/Tank")) << output;
    // Position x, y, z and then the turn about y in degrees, each with two decimals.
    EXPECT_EQ(output, "13.00 0.00 -4.00 90.00");
    EXPECT_FALSE(run("where /Yard/Nothing"));
    EXPECT_EQ(output, "no object at /Yard/Nothing");
}

TEST_F(WorldCommandsTest, ExpectNearPassesInsideTheRadiusAndSaysHowFarOutside) {
    EXPECT_TRUE(run("expect-near /Yard/Tank 13 0 -4 0")) << output;
    // From (13, 0, -4) to (10, 0, 0) is the root of 9 + 16, which is 5, so a distance equal to the
    // radius passes.
    EXPECT_TRUE(run("expect-near /Yard/Tank 10 0 0 5")) << output; // exactly 5 m off
    EXPECT_FALSE(run("expect-near /Yard/Tank 3 0 -4 1"));
    EXPECT_NE(output.find("found it at (13.00, 0.00, -4.00), 10.00 m away"), std::string::npos) << output;
    // A negative radius is refused even though the tank stands exactly at the point.
    EXPECT_FALSE(run("expect-near /Yard/Tank 13 0 -4 -1"));
    EXPECT_FALSE(run("expect-near /Yard/Tank 13 zero -4 1"));
    EXPECT_EQ(output, "Y: 'zero' is not a number");
}

TEST_F(WorldCommandsTest, PrintShowsAnyReflectedField) {
    ASSERT_TRUE(run("print /Yard/Tank Fuse label")) << output;
    EXPECT_EQ(output, "\"lit\"");
    // The star stands for no particular path; the tank holds the only Fuse, so its offset is what
    // is printed.
    ASSERT_TRUE(run("print * Fuse offset")) << output;
    EXPECT_EQ(output, "[1.0,2.0,3.0]");
    EXPECT_FALSE(run("print /Yard/Tank Fuse fuel"));
    EXPECT_EQ(output, "no field fuel on Fuse");
    EXPECT_FALSE(run("print /Yard Fuse label"));
    EXPECT_EQ(output, "no Fuse on /Yard");
}

TEST_F(WorldCommandsTest, WaitUntilEndsAtOnceWhenItHoldsAndElseAtItsLimit) {
    // The fuse adds one to frames on each of its frames, which makes it the measure of how long a
    // script waited.
    const int before = fuse->frames;
    ASSERT_EQ(console->runScript("wait-until /Yard/Tank true 5\n", "shown.script"), 0) << console->error();
    // The two frames of slack allow for those the script itself may take.
    EXPECT_LE(fuse->frames - before, 2) << "already shown: no wait";
    const int waited = fuse->frames;
    // An object that never goes: the wait ends after its 0.5 s and the next line goes on.
    ASSERT_EQ(console->runScript("wait-until /Yard/Tank false 0.5\nexpect-active /Yard/Tank true\n", "limit.script"), 0)
        << console->error();
    // 0.5 / 0.02 is 25 frames. The script still returned 0, so reaching the limit is not a
    // failure.
    EXPECT_NEAR(fuse->frames - waited, 25, 2) << "0.5 s of 0.02 s frames";
    EXPECT_FALSE(run("wait-until /Yard/Tank maybe 1"));
    EXPECT_EQ(output, "wait-until: 'maybe' is not true or false");
}

} // namespace
