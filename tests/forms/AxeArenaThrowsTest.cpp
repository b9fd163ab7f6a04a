// The shipped axe arena, thrown as a player throws: the view turned until the reticle sits on
// a target, AIM once, then THROW at one target after another with the recall in between.
// Every throw must leave the hand, fly where the reticle points (near and far, left and
// right, up on the crates) and bring its target down; every press of THROW while aiming
// throws, the first after a catch included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "combat/DamageManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/kits/orbit/OrbitCameraRig.h"
#include "engine/render/Camera.h"
#include "forms/axe/AxeArena.h"
#include "forms/axe/ThrowController.h"
#include "menus/services/BestScores.h"
#include "menus/services/ProgressKeys.h"
#include "engine/ui/UiText.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

struct ThrowCase {
    const char* name;
    float distance; ///< m from the ranger to the target
    float bearing;  ///< degrees right of straight ahead
};

class AxeArenaThrows : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("axe"));
        step(5);
        SceneObject* ranger = world->findPath("/Ranger");
        ASSERT_NE(ranger, nullptr);
        thrower = ranger->component<ThrowController>();
        arena = world->findFirst<AxeArena>();
        ASSERT_TRUE(thrower && arena);
    }
    void TearDown() override {
        Input::reset();
        ShippedSceneFixture::TearDown();
    }
    /// Turns the view with the look axes, as a mouse would, until the screen's centre (the
    /// reticle) points at `point`.
    void aimAt(const Vec3& point) {
        for (int i = 0; i < 400; ++i) {
            Camera* cam = Camera::main();
            ASSERT_NE(cam, nullptr);
            const Vec3 from = cam->transform().position();
            const Vec3 f = cam->transform().forward();
            const Vec3 d = glm::normalize(point - from);
            const float yawErr = math::degrees(std::atan2(d.x, d.z) - std::atan2(f.x, f.z));
            const float wrapped = std::remainder(yawErr, 360.0f);
            const float pitchErr = math::degrees(std::asin(d.y) - std::asin(f.y));
            if (std::abs(wrapped) < 0.15f && std::abs(pitchErr) < 0.15f && i > 20) {
                Input::setAxisOverride("Mouse X", 0);
                Input::setAxisOverride("Mouse Y", 0);
                step();
                return;
            }
            Input::setAxisOverride("Mouse X", std::clamp(wrapped * 0.3f, -6.0f, 6.0f));
            Input::setAxisOverride("Mouse Y", std::clamp(pitchErr * 0.3f, -6.0f, 6.0f));
            step();
        }
        Camera* cam = Camera::main();
        const Vec3 f = cam->transform().forward(), from = cam->transform().position();
        FAIL() << "the view never came onto the target: camera at " << from.x << ", " << from.y << ", " << from.z
               << " looking " << f.x << ", " << f.y << ", " << f.z << ", the target at " << point.x << ", " << point.y
               << ", " << point.z;
    }
    template <class F>
    bool within(float seconds, F done) {
        for (int i = 0; i < int(seconds / 0.02f); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    ThrowController* thrower = nullptr;
    AxeArena* arena = nullptr;
};

TEST_F(AxeArenaThrows, EveryThrowFliesWhereTheReticlePointsAndComesBack) {
    const ThrowCase cases[] = {
        {"6m_ahead", 6, 0},   {"6m_left", 6, -35},  {"12m_right", 12, 25}, {"20m_ahead", 20, 0},
        {"20m_left", 20, -12}, {"4m_left", 4, -60}, {"15m_right", 15, 40},
        {"9m_high", 9, -90}, // the eighth is the one that stands on the crates, its board 3.4 m up
    };
    // The targets stand where each case wants them (on the ground, their boards as high as in
    // the arena), facing the ranger, none in the line of another's throw.
    std::vector<SceneObject*> targets;
    for (int k = 1; k <= 8; ++k) {
        SceneObject* t = world->findPath("/Target" + std::to_string(k));
        ASSERT_NE(t, nullptr);
        targets.push_back(t);
    }
    SceneObject& ranger = thrower->object();
    const Vec3 base = ranger.position();
    for (size_t k = 0; k < targets.size(); ++k) {
        const ThrowCase& c = cases[k];
        const float b = math::radians(c.bearing);
        const Vec3 at = base + Vec3(std::sin(b), 0, std::cos(b)) * c.distance;
        targets[k]->setPosition(Vec3(at.x, 0.0f, at.z));
        targets[k]->setEulerAngles(Vec3(0, c.bearing + 180.0f, 0));
    }
    step(2);

    thrower->throwaxe(); // AIM, once for the whole round
    for (size_t k = 0; k < targets.size(); ++k) {
        const ThrowCase& c = cases[k];
        SCOPED_TRACE(c.name);
        SceneObject* target = targets[k];
        SceneObject& board = *target->children().front();
        const Vec3 centre = board.position();
        ASSERT_NO_FATAL_FAILURE(aimAt(centre));
        ASSERT_TRUE(within(1.0f, [&] { return thrower->aiming; })) << "not aiming after the catch";
        const int down = arena->destroyed;
        thrower->throwaxe1(); // THROW
        ASSERT_TRUE(within(1.0f, [&] { return !thrower->hasWeapon; })) << "THROW did not throw";
        // Where the axe first strikes something: it must be the target, within its radius.
        SceneObject* impact = thrower->explosion.get();
        ASSERT_NE(impact, nullptr);
        ASSERT_TRUE(within(2.0f, [&] { return impact->activeSelf(); })) << "the axe never struck anything";
        const Vec3 struck = thrower->weapon->position();
        const Vec3 flat = struck - base;
        EXPECT_GT(std::sqrt(flat.x * flat.x + flat.z * flat.z), c.distance - 1.5f)
            << "the axe came down short, at " << struck.x << ", " << struck.y << ", " << struck.z;
        EXPECT_LT(glm::length(struck - centre), 1.1f) << "struck " << glm::length(struck - centre) << " m from the centre";
        ASSERT_TRUE(within(1.0f, [&] { return arena->destroyed > down; }))
            << "the target still stands; the axe struck at " << struck.x << ", " << struck.y << ", " << struck.z
            << ", the board's centre at " << centre.x << ", " << centre.y << ", " << centre.z;
        EXPECT_EQ(arena->destroyed, down + 1) << "one throw, one target";
        // The recall: back in the hand.
        ASSERT_TRUE(within(4.0f, [&] { return thrower->hasWeapon && !thrower->pulling; })) << "the axe never came back";
    }
    EXPECT_TRUE(arena->won());
    // The clear is the arena's first, so its time is the best, stored and on the panel.
    EXPECT_NEAR(progress::bestaxetime.get(), arena->elapsed, 0.05f);
    SceneObject* best = world->findPath("/Canvas/Hud/WinPanel/Best");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->component<UiText>()->text, bestscores::line("axe"));
    EXPECT_NE(arena->timetext->text.find("A NEW BEST"), std::string::npos) << arena->timetext->text;
}

} // namespace
