// A death on the shipped level: the form's own camera stays over the wreck, so the screen is
// never black before the failure panel and the panel stands over the scene.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "engine/render/Camera.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class DeathCamera : public testsupport::ShippedSceneFixture {
protected:
    /// A camera that draws to the screen (not into a texture, such as the minimap's).
    Camera* screenCamera() {
        for (Camera* c : world->findAll<Camera>())
            if (c->enabled() && !c->targetTexture && c->object().name() != "MapCamera") return c;
        return nullptr;
    }
};

// Level 4 starts as the robot, whose camera is its own child.
TEST_F(DeathCamera, TheFormsCameraStaysOnTheWreckUntilThePanel) {
    progress::selectedlevel.set(4);
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
    step(2);
    auto* level = world->findFirst<levelmanager>(true);
    level->StartGamePlay();
    step(2);
    world->findFirst<mygamemanager>(true)->Startmission();
    step(5);
    SceneObject* form = level->currentplayer.get();
    ASSERT_NE(form, nullptr);
    Camera* before = screenCamera();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(before->object().isDescendantOf(*form)) << before->object().path();
    const Vec3 at = before->object().position();

    form->getComponent<DamageManager>()->ApplyDamage(100000, nullptr);
    step();
    EXPECT_FALSE(form->activeInScene());
    for (float t = 0; t < 3.0f; t += 0.5f) {
        Camera* now = screenCamera();
        ASSERT_NE(now, nullptr) << "a black screen " << t << " s after the death";
        EXPECT_EQ(now, before);
        EXPECT_NEAR(glm::distance(now->object().position(), at), 0.0f, 2.0f);
        simulate(0.5f);
    }
    EXPECT_TRUE(world->findPath("/GameCanvas/FailPanel")->activeInScene());
    EXPECT_NE(screenCamera(), nullptr);
}

} // namespace
#endif
