// Tweens on game time: exact end values at their durations, callbacks once, pausing and
// the time scale holding them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/kits/Register.h"
#include "engine/kits/tween/LoopRotation.h"
#include "engine/kits/tween/PulseTween.h"
#include "engine/kits/tween/TweenService.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Starts tweens on a child object, advances the world, and compares its transform and a callback
// counter with worked-out values. The parent is shifted and turned, so a tween that mixed up local
// and world space would end in the wrong place. simulate() takes seconds and step() takes frames;
// checks at a duration run slightly past it to leave room for whole frames. Time scale is shared
// state that tests change through GameTimeScale, while pausing and killing go by target object.
class TweenTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        installKits(*world, EngineOptions{});
        parent = &world->createObject("Parent");
        parent->setPosition(Vec3(10, 0, 0));
        parent->setEulerAngles(Vec3(0, 90, 0));
        target = &world->createObject("Target", parent);
        target->setLocalPosition(Vec3(1, 2, 3));
    }
    SceneObject* parent = nullptr;
    SceneObject* target = nullptr;
};

// The dot product of two unit quaternions is the cosine of half the angle between them, so 90
// degrees apart gives 0.707, acos gives 45, and doubling restores 90. abs() is there because q and
// -q are the same rotation, and min() keeps a rounded 1.0000001 from turning acos into NaN.
float angleBetween(const Quat& a, const Quat& b) {
    return math::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

struct EndCase {
    const char* name;
    // Returns the running tween so the test can chain the ease and the callback onto it; each case
    // must last 1 s to fit the timings in the test.
    std::function<Tween&(SceneObject&)> start;
    std::function<void(const SceneObject&)> checkEnd;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }


class EndValues : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndValues, ReachTheExactEndAtTheDuration) {
    const EndCase& c = GetParam();
    const Vec3 before = target->localPosition();
    const Quat rotBefore = target->localRotation();
    int calls = 0;
    c.start(*target).setEase(Ease::InOutSine).onComplete([&] { ++calls; });
    simulate(0.5f);
    EXPECT_EQ(calls, 0);
    // Move cases change only the position and rotate cases only the rotation, so either one counts
    // as progress.
    EXPECT_TRUE(target->localPosition() != before || angleBetween(target->localRotation(), rotBefore) > 0.1f)
        << "halfway, it is on its way";
    simulate(0.52f); // past 1 s
    EXPECT_EQ(calls, 1);
    c.checkEnd(*target);
    simulate(1.0f);
    EXPECT_EQ(calls, 1) << "the callback runs once";
    // Checked again a second later, so a finished tween that kept writing or drifted would show.
    c.checkEnd(*target);
}

INSTANTIATE_TEST_SUITE_P(
    Tweens, EndValues,
    ::testing::Values(
        EndCase{"moveLocalX", [](SceneObject& o) -> Tween& { return TweenService::moveLocalX(o, -4.5f, 1.0f); },
                [](const SceneObject& o) { EXPECT_EQ(o.localPosition(), Vec3(-4.5f, 2, 3)); }},
        EndCase{"moveLocalY", [](SceneObject& o) -> Tween& { return TweenService::moveLocalY(o, 7.25f, 1.0f); },
                [](const SceneObject& o) { EXPECT_EQ(o.localPosition(), Vec3(1, 7.25f, 3)); }},
        EndCase{"moveLocalZ", [](SceneObject& o) -> Tween& { return TweenService::moveLocalZ(o, 0.1f, 1.0f); },
                [](const SceneObject& o) { EXPECT_EQ(o.localPosition(), Vec3(1, 2, 0.1f)); }},
        EndCase{"moveLocalTo", [](SceneObject& o) -> Tween& { return TweenService::moveLocalTo(o, Vec3(5, 6, 7), 1.0f); },
                [](const SceneObject& o) { EXPECT_EQ(o.localPosition(), Vec3(5, 6, 7)); }},
        EndCase{"moveToWorld", [](SceneObject& o) -> Tween& { return TweenService::moveTo(o, Vec3(-3, 4, 12), 1.0f); },
                [](const SceneObject& o) {
                    // Near rather than equal, because the world position is composed through the
                    // turned parent and picks up rounding.
                    EXPECT_NEAR(glm::length(o.position() - Vec3(-3, 4, 12)), 0.0f, 1e-4f);
                }},
        EndCase{"rotateLocalTo",
                [](SceneObject& o) -> Tween& { return TweenService::rotateLocalTo(o, Vec3(0, 120, 30), 1.0f); },
                [](const SceneObject& o) {
                    EXPECT_LT(angleBetween(o.localRotation(), math::fromEuler(Vec3(0, 120, 30))), 0.01f);
                }},
        EndCase{"rotateToWorld",
                [](SceneObject& o) -> Tween& { return TweenService::rotateTo(o, Vec3(45, 0, 0), 1.0f); },
                [](const SceneObject& o) {
                    EXPECT_LT(angleBetween(o.rotation(), math::fromEuler(Vec3(45, 0, 0))), 0.01f);
                }},
        EndCase{"rotateAdd", [](SceneObject& o) -> Tween& { return TweenService::rotateAdd(o, Vec3(0, 0, 270), 1.0f); },
                [](const SceneObject& o) {
                    // The target starts unturned, so the sum is 270. The check compares final
                    // orientations only; a turn of -90 would pass as well.
                    EXPECT_LT(angleBetween(o.localRotation(), math::fromEuler(Vec3(0, 0, 270))), 0.01f);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, EasesShapeTheWayButNotTheEnd) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::InQuad, Ease::InOutQuad, Ease::OutSine, Ease::OutCubic}) {
        EXPECT_FLOAT_EQ(applyEase(e, 0), 0) << int(e);
        EXPECT_FLOAT_EQ(applyEase(e, 1), 1) << int(e);
    }
    // Ease-out quad is 1 - (1 - t)^2, so t = 0.5 gives 1 - 0.25 = 0.75. The sine ease is symmetric
    // and passes through 0.5 at half time.
    EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(applyEase(Ease::InOutSine, 0.5f), 0.5f);
    // The default is ease-out quad: three quarters of the way at half time.
    TweenService::moveLocalX(*target, 5.0f, 1.0f);
    simulate(0.5f);
    // The move runs from 1 to 5, so three quarters of its 4 units puts x at 4; the tolerance
    // allows for frame timing.
    EXPECT_NEAR(target->localPosition().x, 1 + 4 * 0.75f, 0.05f);
}

TEST_F(TweenTest, ZeroDurationLandsAtOnceAndCallsBackOnce) {
    int calls = 0;
    // The end value is written inside this call, before onComplete() can attach anything, so the
    // callback must still run for a tween that has already landed.
    TweenService::moveLocalTo(*target, Vec3(9, 9, 9), 0).onComplete([&] { ++calls; });
    EXPECT_EQ(target->localPosition(), Vec3(9, 9, 9));
    step();
    EXPECT_EQ(calls, 1);
    step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, PausingHoldsAndResumingFinishesOnTime) {
    int calls = 0;
    TweenService::moveLocalX(*target, 11.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++calls; });
    simulate(0.4f);
    TweenService::pause(*target);
    const Vec3 held = target->localPosition();
    // Twice the tween's whole duration, so one that kept counting while paused would have finished
    // and called back.
    simulate(2.0f);
    EXPECT_EQ(target->localPosition(), held);
    EXPECT_EQ(calls, 0);
    TweenService::resume(*target);
    simulate(0.5f);
    EXPECT_EQ(calls, 0) << "0.9 s of its 1 s have run";
    // 0.4 + 0.5 + 0.12 = 1.02 s of running time; the 2 s spent paused do not count.
    simulate(0.12f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(target->localPosition().x, 11.0f);
}

TEST_F(TweenTest, TimeScaleZeroHoldsEveryTween) {
    TweenService::rotateAdd(*target, Vec3(0, 90, 0), 1.0f);
    TweenService::moveLocalY(*target, 0.0f, 1.0f);
    simulate(0.3f);
    const Vec3 p = target->localPosition();
    const Quat q = target->localRotation();
    // Both tweens have 0.7 s left here. The 3 s that follow would finish them if they ran on
    // unscaled time, and the 0.8 s after the scale returns to 1 is enough to complete them.
    GameTimeScale::set(0);
    simulate(3.0f);
    EXPECT_EQ(target->localPosition(), p);
    EXPECT_EQ(target->localRotation(), q);
    GameTimeScale::set(1);
    simulate(0.8f);
    EXPECT_EQ(target->localPosition().y, 0.0f);
}

TEST_F(TweenTest, KillStopsWithoutTheCallbackAndSparesOtherTargets) {
    auto& other = world->createObject("Other");
    int calls = 0;
    TweenService::moveLocalX(*target, 50.0f, 1.0f).onComplete([&] { ++calls; });
    // Adding 10 instead of 1 lets the total tell which callback ran: 10 means only this one, 11
    // would mean the killed tween called back too.
    TweenService::moveLocalX(other, 50.0f, 1.0f).onComplete([&] { calls += 10; });
    simulate(0.2f);
    TweenService::kill(*target);
    EXPECT_FALSE(TweenService::isTweening(*target));
    const float x = target->localPosition().x;
    simulate(1.0f);
    EXPECT_EQ(target->localPosition().x, x);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(other.localPosition().x, 50.0f);
}

TEST_F(TweenTest, BlendableRotationsAddUp) {
    TweenService::rotateAdd(*target, Vec3(0, 90, 0), 1.0f);
    // The durations differ on purpose: this one ends while the first is still turning. If each
    // wrote an absolute rotation, the first would finish last and leave 90 instead of 90 + 45 =
    // 135.
    TweenService::rotateAdd(*target, Vec3(0, 45, 0), 0.5f);
    simulate(1.1f);
    EXPECT_LT(angleBetween(target->localRotation(), math::fromEuler(Vec3(0, 135, 0))), 0.05f);
}

TEST_F(TweenTest, DestroyedTargetEndsSilentlyAndCallbacksMayChain) {
    int calls = 0;
    TweenService::moveLocalX(*target, 3.0f, 0.5f).onComplete([&] { ++calls; });
    // The target pointer is dead from here on, so the test goes on with a new object.
    world->destroyNow(*target);
    simulate(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(TweenService::activeCount(), 0);

    // A callback that starts the next move: the intro's chains of moves.
    auto& flyer = world->createObject("Flyer");
    // The second move is started from inside the first one's callback, so the service has to
    // accept a new tween while it is finishing another. Together they take 0.4 s of the 0.5 s
    // simulated, and only the inner callback counts.
    TweenService::moveLocalX(flyer, 1.0f, 0.2f).onComplete([&] {
        TweenService::moveLocalY(flyer, 2.0f, 0.2f).onComplete([&] { ++calls; });
    });
    simulate(0.5f);
    EXPECT_EQ(flyer.localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, FadeAlphaReachesItsAlphaAndValueTweensStopWithTheirOwner) {
    auto& panel = world->createObject("Panel");
    auto& image = panel.addComponent<UiImage>();
    image.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    int calls = 0;
    TweenService::fadeAlpha(image, 0.0f, 0.5f).setEase(Ease::Linear).onComplete([&] { ++calls; });
    simulate(0.25f);
    EXPECT_NEAR(image.color.a, 0.5f, 0.03f);
    simulate(0.3f);
    EXPECT_EQ(image.color, Color(0.2f, 0.4f, 0.6f, 0.0f)) << "only the alpha moves";
    EXPECT_EQ(calls, 1);

    TweenService::fadeAlpha(image, 1.0f, 1.0f).onComplete([&] { ++calls; });
    simulate(0.2f);
    // Destroys only the component, not its panel, with the fade 0.2 s into its 1 s. The image
    // reference must not be used after this.
    world->destroyNow(image);
    simulate(1.0f);
    EXPECT_EQ(calls, 1) << "a tween of a destroyed component ends silently";
}

// --- the looping components ---------------------------------------------------------------

TEST_F(TweenTest, PulseTweenBreathesWhileEnabledAndRestoresTheScale) {
    registerKitsComponents();
    target->setLocalScale(Vec3(2, 2, 2));
    auto& pulse = target->addComponent<PulseTween>();
    // A factor on the scale the object already has: 2 * 1.5 = 3 at the peak.
    pulse.scale = 1.5f;
    pulse.period = 1.0f;
    step(); // first frame
    simulate(0.5f);
    EXPECT_NEAR(target->localScale().x, 3.0f, 0.05f) << "the peak is halfway through a pulse";
    GameTimeScale::set(0);
    simulate(0.5f);
    // Half a period at time scale 0 completes the pulse and brings the scale back to 2; on game
    // time it would have stayed at 3.
    EXPECT_NEAR(target->localScale().x, 2.0f, 0.05f) << "menus pulse while the game is paused";
    // Moves into the next pulse, so the scale is away from 2 when the component is disabled and
    // the exact check proves a restore.
    simulate(0.2f);
    pulse.setEnabled(false);
    EXPECT_EQ(target->localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, LoopRotationSpinsOnlyWhileEnabled) {
    registerKitsComponents();
    auto& wheel = target->addComponent<LoopRotation>();
    wheel.degreesPerSecond = Vec3(90, 0, 0);
    step();
    simulate(1.0f);
    // At 90 degrees a second, 2.5 degrees is about 0.028 s of turning, which leaves room for the
    // extra frame from step().
    EXPECT_LT(angleBetween(target->localRotation(), math::fromEuler(Vec3(90, 0, 0))), 2.5f);
    wheel.setEnabled(false);
    const Quat held = target->localRotation();
    simulate(1.0f);
    // Unlike the pulse, a disabled rotation keeps the pose it had reached instead of going back to
    // the start.
    EXPECT_EQ(target->localRotation(), held);
}

} // namespace
