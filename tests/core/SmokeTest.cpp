/*
 * Checks that a fixture world creates an active object and steps.
 */
#include "tests/support/WorldFixture.h"
using namespace engine;
using testsupport::WorldFixture;
class Smoke : public WorldFixture {};
TEST_F(Smoke, builds) { auto& o = world->createObject("a"); EXPECT_TRUE(o.activeInScene()); step(); }
