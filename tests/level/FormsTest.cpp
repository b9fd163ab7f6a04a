// The forms in a level: transformations and their rigs, the keys of the control panels, the
// animal changer, the power-up rotation, the pickup receiver, the video notice and the skins.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "combat/DamageManager.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/GameTime.h"
#include "engine/core/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSlider.h"
#include "forms/ButtonKey.h"
#include "forms/RigAutoPlay.h"
#include "level/LevelRules.h"
#include "level/newpick.h"
#include "tests/level/LevelScene.h"

using namespace engine;
using namespace levelrules;

// A row of the transformation table prints as the operation that starts it.
inline void PrintTo(const levelmanager::Staged& c, std::ostream* os) { *os << c.op; }

namespace leveltest {
namespace {

/// A controller whose layer has an empty default and the named states, each a short clip.
std::shared_ptr<AnimationControllerAsset> controllerWith(std::initializer_list<const char*> states) {
    // The default state has no clip and a name of its own, so a test that finds one of the named
    // states current knows that something played it.
    nlohmann::json layer = {{"name", "Base"}, {"default", "idle"}};
    layer["states"] = nlohmann::json::array({{{"name", "idle"}}});
    // Each named state lasts one second and has no tracks: it has a time that runs but moves
    // nothing.
    for (const char* s : states) layer["states"].push_back({{"name", s}, {"clip", {{"length", 1.0}, {"tracks", nlohmann::json::array()}}}});
    nlohmann::json j = {{"controller", "test"}, {"layers", {layer}}};
    std::string error;
    auto asset = AnimationControllerAsset::fromJson(j, "test.json", error);
    // A failed expectation does not stop the function, so a refused asset is still returned, as
    // null, with the error text in the report.
    EXPECT_TRUE(asset) << error;
    return asset;
}

// The scene of LevelFixture with rigs, colour menus, skins, power-ups and receivers added. SetUp
// only builds it; the level starts with start() or startAs(), so a test can still change lists and
// saved settings that the start reads.
class Forms : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        build();
        // Makes an object under the given parent, or under the scene's root when there is none,
        // and sets its own active flag before any component is added.
        auto make = [&](const std::string& name, SceneObject* parent, bool active) {
            SceneObject& o = world->createObject(name, parent ? parent : root_.get());
            o.setActive(active);
            return &o;
        };
        // Rigs: slots 0 and 1 share the animal rig; the toy and tank rigs go both ways.
        auto rigAnim = controllerWith({"rt", "rt1"});
        // A hidden rig with an animation controller. The three made this way share one controller
        // asset, but each has its own component and so its own current state.
        auto playedRig = [&](const char* name) {
            SceneObject* r = make(name, nullptr, false);
            r->addComponent<AnimationController>().controller = rigAnim;
            return r;
        };
        rigAnimal = playedRig("RigAnimal");
        rigToy = playedRig("RigToy");
        rigTank = playedRig("RigTank");
        rigCar = make("RigCar", nullptr, false);
        rigCarBack = make("RigCarBack", nullptr, false);
        rigRickshaw = make("RigRickshaw", nullptr, false);
        // The order is the rig index that transformations use: 0 and 1 the animal, 2 the car, 3
        // the car on its way back, 4 the toy, 5 the tank, 6 the rickshaw.
        for (SceneObject* r : {rigAnimal, rigAnimal, rigCar, rigCarBack, rigToy, rigTank, rigRickshaw})
            level->Trans.push_back(r);
        // The level holds the animated rigs a second time, by their controllers. The car and
        // rickshaw rigs get no controller here.
        level->animaltrans = rigAnimal->component<AnimationController>();
        level->toytrans = rigToy->component<AnimationController>();
        level->tankanim = rigTank->component<AnimationController>();

        // Colour menus on the robot's, car's, toy's and tank's panels.
        auto menuAnim = controllerWith({"open", "close"});
        // This order must match `menuFields` below. It is also the index of `menus` in the tests:
        // 0 robot, 1 car, 2 toy, 3 tank.
        const int menuSlots[4] = {Robot, Car, Toy, Tank};
        Ref<AnimationController>* menuFields[4] = {&level->rcolourmenu, &level->ccolourmenu, &level->tcolourmenu,
                                                   &level->tkcolormenu};
        for (int i = 0; i < 4; ++i) {
            // Each menu is active itself but a child of its form's panel, so it shows and hides
            // with that panel.
            menus[i] = &make("ColourMenu", controls[menuSlots[i]], true)->addComponent<AnimationController>();
            menus[i]->controller = menuAnim;
            *menuFields[i] = menus[i];
        }
        // Body materials and three colour schemes.
        std::shared_ptr<Material>* mats[5] = {&level->robobodymat, &level->toymat, &level->carbodymat, &level->wingmat,
                                              &level->tankmat};
        // Same order as `mats`: robot, toy, car, wing, tank. The index m must mean the same pair
        // in both, as the tests compare materials[m] with skinArrays[m].
        levelmanager::Array<std::shared_ptr<Texture>>* skins[5] = {&level->roboskins, &level->toyskins, &level->carskins,
                                                                   &level->wingskins, &level->tankskins};
        for (int m = 0; m < 5; ++m) {
            *mats[m] = std::make_shared<Material>();
            // Plain pointers for the tests; the level's own fields keep the materials alive.
            materials[m] = mats[m]->get();
            skinArrays[m] = skins[m];
            // One pixel is enough, because the tests compare which texture object is set and not
            // what it looks like.
            for (int n = 0; n < 3; ++n) skins[m]->push_back(std::make_shared<Texture>(1, 1));
        }

        // Power-ups, lying far away until the check places them.
        for (int i = 0; i < 4; ++i) {
            powerups.push_back(make("Powerup" + std::to_string(i), nullptr, false));
            // 500 units off is well past the 31 at which the check fetches a power-up to the
            // player.
            powerups.back()->setPosition(Vec3(500, 0, 0));
            level->pickups.push_back(powerups.back());
        }
        level->currentpickup = powerups[0];

        // Every form but the flying car collects; each has a spot ahead for power-ups.
        coinimg = make("CoinFlash", gameplaycontrols, false);
        healthimg = make("HealthFlash", gameplaycontrols, false);
        coinEffect = make("CoinRain", gameplaycontrols, false);
        healthbar = &make("HealthBar", gameplaycontrols, true)->addComponent<UiSlider>();
        healthbar->maxValue = 3000;
        healthbar->value = 3000;
        for (int i = 0; i < 7; ++i) {
            // The flying car goes without a receiver, which gives the power-up check a form that
            // it cannot serve.
            if (i == FlyingCar) continue;
            auto& r = forms[i]->addComponent<newpick>();
            r.healthimg = healthimg;
            r.coinimg = coinimg;
            r.coins = coinEffect;
            r.healthbar = healthbar;
            SceneObject* spot = make("PickupSpawn", forms[i], true);
            // The spot is 9 ahead in the form's own space, so it turns and moves with the form: a
            // robot at (10, 0, 10) with yaw 0 has it at (10, 0, 19).
            spot->setLocalPosition(Vec3(0, 0, 9));
            r.spawnpos = spot;
        }
        forms[Animal]->setName("animal");

        videobtn = make("VideoButton", gameplaycontrols, true);
        videobtn->addComponent<UiButton>();
        level->videobtn = videobtn;
        level->novideotext = &make("NoVideo", gameplaycontrols, false)->addComponent<UiText>();
        // The time scale is global, and a test that stops at a failed assertion while paused would
        // leave it at 0 for the next.
        GameTimeScale::set(1);
    }
    void TearDown() override {
        // Key overrides are global too and must not reach the next test.
        Input::reset();
        LevelFixture::TearDown();
    }

    /// The scene with `slot` under control at `pos`, as after the level's start.
    void startAs(int slot, Vec3 pos = Vec3(4, 0, 7), float yaw = 30) {
        // The level starts first, so that what the start itself shows or places cannot overwrite
        // the chosen form. The current player and the minimap's target are then set by hand, as no
        // transformation has run to set them.
        start();
        forms[slot]->setLocalPosition(pos);
        forms[slot]->setLocalEulerAngles(Vec3(0, yaw, 0));
        show(slot);
        level->currentplayer = forms[slot];
        minimap->component<MinimapController>()->setTarget(*forms[slot]);
    }
    // Switches a form, its panel and its camera together, without telling the level:
    // `currentplayer` stays as it was.
    void show(int slot, bool on = true) {
        forms[slot]->setActive(on);
        controls[slot]->setActive(on);
        cameras[slot]->setActive(on);
    }
    // Calls an operation by name, as a button's binding does, and fails the test when the call is
    // refused. Tests that expect an operation to break off use callOperation directly.
    void op(const char* name, const OpArg& arg = {}) { ASSERT_TRUE(callOperation(*level, name, arg)) << name; }
    /// The forms, panels and cameras that are active, as slot numbers.
    std::vector<int> shown(const std::array<SceneObject*, 7>& objects) const {
        // Looks at each object's own flag and not at its parents'. An exact list such as {5} thus
        // proves both that slot 5 is on and that the rest are off.
        std::vector<int> out;
        for (int i = 0; i < 7; ++i)
            if (objects[i]->activeSelf()) out.push_back(i);
        return out;
    }
    // Slots 0 and 1 hold the same rig, so a slot is skipped when it repeats the one before it; the
    // animal rig counts once, as 0. All seven slots must be there.
    std::vector<int> activeRigs() const {
        std::vector<int> out;
        for (int i = 0; i < 7; ++i)
            if (level->Trans[i]->activeSelf() && (i == 0 || level->Trans[i].get() != level->Trans[i - 1].get()))
                out.push_back(i);
        return out;
    }
    SceneObject* tracked() const { return minimap->component<MinimapController>()->tracked(); }
    /// A key pressed for one frame, as the keyboard would.
    void tap(std::initializer_list<const char*> keys) {
        // All the keys go down in the same frame, and one step lets the buttons see them. Letting
        // go and ending the input frame makes the next tap a new press.
        for (const char* k : keys) Input::setKeyOverride(k, true);
        step();
        for (const char* k : keys) Input::setKeyOverride(k, false);
        Input::endFrame();
    }
    /// A transformation button with its key on a form's panel.
    void keyedButton(int slot, const char* op, const char* key) {
        // The name is "To" and the operation, such as "ToRobotoTiger", by which a test can find
        // the button again. Buttons stand on the panel in the order of the calls.
        SceneObject& b = world->createObject(std::string("To") + op, controls[slot]);
        auto& button = b.addComponent<UiButton>();
        button.onClick.push_back(UiBinding{manager, "levelmanager", op, ""});
        b.addComponent<ButtonKey>().key = key;
    }
    // Not for the flying car, which has no receiver to return.
    newpick& receiver(int slot) { return *forms[slot]->component<newpick>(); }
    /// A pickup lying in the level, with its trigger volume.
    SphereCollider& pickup(const char* tag) {
        // Tests hand the returned collider straight to a receiver's onZoneEntered, so nothing has
        // to drive into it.
        SceneObject& p = world->createObject(tag, level->currentlevelz.get());
        p.setTag(tag);
        auto& zone = p.addComponent<SphereCollider>();
        zone.isTrigger = true;
        return zone;
    }

    // Plain pointers into the scene, valid for one test; the world owns the objects.
    SceneObject *rigAnimal = nullptr, *rigToy = nullptr, *rigTank = nullptr, *rigCar = nullptr;
    SceneObject *rigCarBack = nullptr, *rigRickshaw = nullptr;
    AnimationController* menus[4] = {};
    Material* materials[5] = {};
    levelmanager::Array<std::shared_ptr<Texture>>* skinArrays[5] = {};
    std::vector<SceneObject*> powerups;
    SceneObject *coinimg = nullptr, *healthimg = nullptr, *coinEffect = nullptr, *videobtn = nullptr;
    UiSlider* healthbar = nullptr;
};

// --- transformations --------------------------------------------------------------------------

using StagedCase = levelmanager::Staged;

// One test for each row of the level's table: the row names the operation, the old and new slots,
// the rig with its state, the delay and the rise.
class Staged : public Forms, public ::testing::WithParamInterface<StagedCase> {};

TEST_P(Staged, HandsOverThroughTheRigAfterItsDelay) {
    const StagedCase& c = GetParam();
    // A height of 1 and a yaw of 30 differ from the defaults, so a rig or form left where it was
    // built is noticed.
    const Vec3 pos(4, 1, 7);
    startAs(c.from, pos, 30);
    op(c.op);

    // Under way: nothing is under control, the rig stands where the old form stood.
    EXPECT_TRUE(shown(forms).empty());
    EXPECT_TRUE(shown(controls).empty());
    EXPECT_TRUE(shown(cameras).empty());
    SceneObject& rig = *level->Trans[c.rig];
    EXPECT_EQ(activeRigs().size(), 1u);
    EXPECT_TRUE(rig.activeSelf());
    EXPECT_NEAR(glm::distance(rig.localPosition(), pos), 0, 1e-4);
    EXPECT_NEAR(rig.localEulerAngles().y, 30, 1e-3);
    // Rows without a state leave the rig's animation alone, and their rig may have no controller
    // to ask.
    if (c.state) {
        EXPECT_EQ(rig.component<AnimationController>()->currentState(0), c.state);
    }
    // The new form is put in place at the start, while still hidden. `rise` makes up for forms
    // whose origins lie at different heights, and can be negative.
    EXPECT_NEAR(glm::distance(forms[c.to]->localPosition(), pos + Vec3(0, c.rise, 0)), 0, 1e-4);
    EXPECT_NEAR(forms[c.to]->localEulerAngles().y, 30, 1e-3);
    // The player and the minimap stay with the old form, hidden as it is, until the new one takes
    // over.
    EXPECT_EQ(level->currentplayer.get(), forms[c.from]);
    EXPECT_EQ(tracked(), forms[c.from]);

    // The two runs close in on the delay: with 5 s, nothing may show at 4.9 and all must be done
    // at 5.02.
    run(c.delay - 0.1f);
    EXPECT_TRUE(shown(forms).empty());
    run(0.12f);
    EXPECT_EQ(shown(forms), std::vector<int>{c.to});
    EXPECT_EQ(shown(controls), std::vector<int>{c.to});
    EXPECT_EQ(shown(cameras), std::vector<int>{c.to});
    EXPECT_FALSE(rig.activeSelf());
    EXPECT_EQ(level->currentplayer.get(), forms[c.to]);
    EXPECT_EQ(tracked(), forms[c.to]);
}

// The level's own table, each row played and watched from the press to the new form.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, Staged, ::testing::ValuesIn(levelmanager::transformations()),
    [](const auto& info) { return std::string(info.param.op); });

TEST_F(Forms, APauseHoldsAPendingCompletion) {
    startAs(Robot);
    op("RobotoTiger");
    run(2);
    GameTimeScale::set(0);
    // Three seconds pass at a time scale of 0 and must not count: 2 + 2.9 = 4.9 s of play, and the
    // last 0.12 s passes the 5 s delay.
    run(3);
    GameTimeScale::set(1);
    run(2.9f);
    EXPECT_FALSE(forms[Animal]->activeSelf()) << "only 4.9 s of play since the press";
    run(0.12f);
    EXPECT_TRUE(forms[Animal]->activeSelf());
}

TEST_F(Forms, CarAndFlyingCarSwitchWithinTheCall) {
    startAs(Car, Vec3(3, 0.5f, -2), 90);
    // No run() follows: this pair has neither a rig nor a delay, so everything must be in place
    // when the call returns.
    op("CartoFlyingCar");
    EXPECT_EQ(shown(forms), std::vector<int>{FlyingCar});
    EXPECT_EQ(shown(controls), std::vector<int>{FlyingCar});
    EXPECT_EQ(shown(cameras), std::vector<int>{FlyingCar});
    EXPECT_TRUE(activeRigs().empty());
    EXPECT_NEAR(glm::distance(forms[FlyingCar]->localPosition(), Vec3(3, 0.5f, -2)), 0, 1e-4);
    EXPECT_EQ(level->currentplayer.get(), forms[FlyingCar]);
    EXPECT_EQ(tracked(), forms[FlyingCar]);

    // Moved first, so that the car cannot pass by still standing at its old place.
    forms[FlyingCar]->setLocalPosition(Vec3(10, 20, 30));
    op("FlyingCartoCar");
    EXPECT_EQ(shown(forms), std::vector<int>{Car});
    EXPECT_NEAR(glm::distance(forms[Car]->localPosition(), Vec3(10, 20, 30)), 0, 1e-4);
    EXPECT_EQ(tracked(), forms[Car]);
}

TEST_F(Forms, ASwitchZoneHandsTheLevelToTheVehicleItSwappedIn) {
    startAs(Tank);
    // The zone has swapped the vehicles already (PlayersHandler); the level follows.
    forms[Tank]->setActive(false);
    forms[Car]->setActive(true);
    // Called after the swap, with the vehicle left and the one entered. The panels, cameras,
    // current player and minimap are what is left for the level to bring in line.
    level->formSwitched(*forms[Tank], *forms[Car]);
    EXPECT_EQ(shown(forms), std::vector<int>{Car});
    EXPECT_EQ(shown(controls), std::vector<int>{Car});
    EXPECT_EQ(shown(cameras), std::vector<int>{Car});
    EXPECT_EQ(level->currentplayer.get(), forms[Car]);
    EXPECT_EQ(tracked(), forms[Car]);

    // A later transformation starts from the car where it is, and leaves one form on.
    forms[Car]->setLocalPosition(Vec3(20, 0, 50));
    // The robot takes the car's place with a rise of -1.8, from y 0 to y -1.8. The 4.1 s is enough
    // for this change to complete.
    op("CartoRobot");
    run(4.1f);
    EXPECT_EQ(shown(forms), std::vector<int>{Robot});
    EXPECT_NEAR(glm::distance(forms[Robot]->localPosition(), Vec3(20, -1.8f, 50)), 0, 1e-3);

    // A vehicle outside the roster leaves the level's form as it is.
    SceneObject& stranger = world->createObject("Stranger");
    level->formSwitched(*forms[Robot], stranger);
    EXPECT_EQ(level->currentplayer.get(), forms[Robot]);
    EXPECT_EQ(shown(controls), std::vector<int>{Robot});
}

TEST_F(Forms, TheWayOutOfTheRickshawLeavesOneFormWhateverWasOn) {
    startAs(Rickshaw);
    // A second form, a panel and a camera of three other slots are left on. This way out has to
    // clear all slots and not just the rickshaw's.
    show(Tank);
    controls[Car]->setActive(true);
    cameras[Toy]->setActive(true);
    op("Rikshaw_to_Robot");
    EXPECT_TRUE(shown(forms).empty());
    EXPECT_TRUE(shown(controls).empty());
    EXPECT_TRUE(shown(cameras).empty());
    run(1.6f);
    EXPECT_EQ(shown(forms), std::vector<int>{Robot});
    EXPECT_EQ(shown(controls), std::vector<int>{Robot});
    EXPECT_EQ(shown(cameras), std::vector<int>{Robot});
}

TEST_F(Forms, AMissingRigEndsTheStartBeforeTheCompletionIsScheduled) {
    startAs(Robot);
    // Slots 0 to 3 remain, and the toy's rig would be slot 4.
    level->Trans.resize(4); // no toy rig
    callOperation(*level, "RobotoToy");
    EXPECT_FALSE(forms[Robot]->activeSelf()) << "the steps before the rig stay done";
    // "rto" is the completion that would show the toy. Were it scheduled in spite of the missing
    // rig, the toy would appear during the run below.
    EXPECT_FALSE(level->isInvoking("rto"));
    run(6);
    EXPECT_FALSE(forms[Toy]->activeSelf());
}

TEST_F(Forms, TheAnimalFormShowsTheAnimalChosenLast) {
    // The saved setting makes the level start with animal 1, so one change leads to animal 2.
    // Showing the animal form later must not go back to the saved one.
    SettingsStore::setInt("Gun", 1);
    startAs(Robot);
    callOperation(*level, "AnimalChanger");
    op("RobotoTiger");
    run(5.1f);
    EXPECT_TRUE(animals[2]->activeSelf());
    EXPECT_FALSE(animals[1]->activeSelf());
}

TEST_F(Forms, TheVictoryDanceDropsATransformationUnderWay) {
    startAs(Robot);
    op("RobotoTank");
    run(1);
    op("victorydance");
    EXPECT_TRUE(activeRigs().empty());
    // One second before the dance and five after it reach past the tank's delay, so a completion
    // still pending would have shown the tank by now.
    run(5);
    EXPECT_TRUE(shown(forms).empty());
    EXPECT_TRUE(shown(cameras).empty());
    EXPECT_TRUE(windance->activeSelf());
}

// --- keys of the control panels -------------------------------------------------------------

class Keys : public Forms {
protected:
    // One button for each key of each form's panel. R stands on five panels and F on two, so only
    // the shown panel can decide what a key does. The robot's buttons are made in the order 1 to
    // 5, which settles who goes first when all are pressed.
    void SetUp() override {
        Forms::SetUp();
        keyedButton(Robot, "RobotoTiger", "1");
        keyedButton(Robot, "RobotoCar", "2");
        keyedButton(Robot, "RobotoToy", "3");
        keyedButton(Robot, "RobotoTank", "4");
        keyedButton(Robot, "RobotoRikshaw", "5");
        keyedButton(Animal, "TigertoRobot", "R");
        keyedButton(Car, "CartoRobot", "R");
        keyedButton(Car, "CartoFlyingCar", "F");
        keyedButton(FlyingCar, "FlyingCartoCar", "F");
        keyedButton(Toy, "ToytoRobot", "R");
        keyedButton(Tank, "TanktoRobot", "R");
        keyedButton(Rickshaw, "Rikshaw_to_Robot", "R");
    }
};

TEST_F(Keys, AKeyPressesOnlyAButtonOfTheShownPanel) {
    startAs(Robot);
    tap({"R", "F"}); // buttons of hidden panels
    EXPECT_EQ(shown(forms), std::vector<int>{Robot});
    EXPECT_TRUE(activeRigs().empty());

    tap({"4"});
    // Rig 5 is the tank's, the change that key 4 asks for.
    EXPECT_EQ(activeRigs(), std::vector<int>{5});
    // Just past the 5 s delay, so the tank's panel is up and its own R can answer next.
    run(5.1f);
    EXPECT_EQ(shown(forms), std::vector<int>{Tank});
    tap({"R"});
    run(5.1f);
    EXPECT_EQ(shown(forms), std::vector<int>{Robot});
}

TEST_F(Keys, EveryKeyAtOnceStartsOneTransformationAndNeverTwo) {
    startAs(Robot);
    const auto all = {"1", "2", "3", "4", "5", "R", "F"};
    tap(all);
    EXPECT_EQ(activeRigs(), std::vector<int>{0}) << "the first button of the panel, to the animal";
    // Hammering every key while it is under way reaches nothing: no panel is shown.
    for (int i = 0; i < 225; ++i) tap(all);
    EXPECT_TRUE(shown(forms).empty());
    EXPECT_EQ(activeRigs().size(), 1u);
    // The 226 taps take one step each, 4.52 s at 0.02 s a step; 0.6 s more passes the 5 s delay. A
    // second start on the way would have left another rig or form on.
    run(0.6f);
    EXPECT_EQ(shown(forms), std::vector<int>{Animal});
    EXPECT_EQ(shown(controls).size(), 1u);
    EXPECT_EQ(shown(cameras).size(), 1u);
}

// A keyed button of a higher priority (a colour swatch over the form buttons) takes a key the
// form buttons share with it, whatever the frame order; on its own panel only.
TEST_F(Keys, TheHigherPriorityTakesASharedKey) {
    startAs(Robot);
    // The swatch is made after the form buttons, so the order on the panel would favour the
    // animal's button. Only the priority can bring the press to the swatch.
    SceneObject& swatch = world->createObject("Swatch", controls[Robot]);
    swatch.addComponent<UiButton>().onClick.push_back(UiBinding{manager, "levelmanager", "RobotoTank", ""});
    auto& key = swatch.addComponent<ButtonKey>();
    key.key = "1";
    key.priority = 1;
    tap({"1"});
    EXPECT_EQ(activeRigs(), std::vector<int>{5}) << "the swatch's press, to the tank, and not the animal's";
}

TEST_F(Keys, TheFlyKeySwitchesOnceAPress) {
    startAs(Car);
    // F goes down once, but the switch brings up a panel that has an F of its own. Were the same
    // press read there too, the car would be back within the step.
    tap({"F"});
    EXPECT_EQ(shown(forms), std::vector<int>{FlyingCar}) << "the flying car's own F waits for the next press";
    tap({"F"});
    EXPECT_EQ(shown(forms), std::vector<int>{Car});
}

TEST_F(Keys, ANotInteractableButtonIgnoresItsKey) {
    startAs(Robot);
    // The button stays shown and keeps its key; only `interactable` stands between the key and the
    // transformation.
    controls[Robot]->find("ToRobotoTiger")->component<UiButton>()->interactable = false;
    tap({"1"});
    EXPECT_EQ(shown(forms), std::vector<int>{Robot});
}

TEST_F(Keys, AHoldKeyOrItsGamepadButtonHoldsTheButtonWhileDown) {
    startAs(Tank);
    SceneObject& fire = world->createObject("FireButton", controls[Tank]);
    auto& button = fire.addComponent<UiButton>();
    button.onPress.push_back(UiBinding{manager, "levelmanager", "colormenu", ""});
    auto& key = fire.addComponent<ButtonKey>();
    key.key = "X";
    key.padKey = "joystick a";
    key.hold = true;
    // Either of the two must work alone, so each goes through the whole press, hold and release.
    for (const char* k : {"X", "joystick a"}) {
        SCOPED_TRACE(k);
        Input::setKeyOverride(k, true);
        step();
        EXPECT_TRUE(button.held());
        step();
        EXPECT_TRUE(button.held()) << "held while down, not clicked once";
        Input::setKeyOverride(k, false);
        step();
        EXPECT_FALSE(button.held());
    }
    Input::setKeyOverride("X", true);
    step();
    // No step follows: the button must be let go by the deactivation itself, with the key still
    // down.
    controls[Tank]->setActive(false); // the panel going away lets go
    EXPECT_FALSE(button.held());
    Input::setKeyOverride("X", false);
}

// --- the animal changer ----------------------------------------------------------------------

struct Tuning {
    // The two speed multipliers that an animal sets on the walking component: of the movement and
    // of the animation.
    float move, anim;
};

TEST_F(Forms, TheAnimalChangerCyclesThroughTheTuningTable) {
    // Twelve animals: the table's ten rows, then two that keep the tuning before them.
    for (int a = 3; a < 12; ++a) {
        // The level's lists of animals, rig animals, avatars and controllers are read with one
        // index, so all of them must grow together.
        SceneObject& m = world->createObject("animal" + std::to_string(a), forms[Animal]);
        m.setActive(false);
        animals.push_back(&m);
        level->Animals.push_back(&m);
        SceneObject& r = world->createObject("rigAnimal" + std::to_string(a));
        r.setActive(false);
        level->Animalfortrans.push_back(&r);
        level->animalavatars.push_back(std::make_shared<Avatar>());
        level->animalanims.push_back(std::make_shared<AnimationControllerAsset>());
    }
    // Indexed by the animal shown. The last two entries repeat the one for animal 9, since a
    // change to animal 10 or 11 leaves the multipliers untouched.
    const Tuning table[12] = {{0.2f, 4.5f}, {0.2f, 4.5f}, {0.35f, 4.5f}, {0.35f, 4.5f}, {0.4f, 4.5f}, {0.2f, 4.5f},
                              {0.2f, 4.5f}, {0.35f, 1.0f}, {0.2f, 4.5f}, {0.2f, 1.5f}, {0.2f, 1.5f}, {0.2f, 1.5f}};
    start();
    auto* walk = forms[Animal]->component<CharacterLocomotion>();
    auto* anim = forms[Animal]->component<AnimationController>();
    for (int n = 1; n <= 12; ++n) {
        // The level starts on animal 0, so the first change shows animal 1 and the twelfth wraps
        // round to 0.
        const int shownAnimal = n % 12;
        SCOPED_TRACE("change " + std::to_string(n) + " shows animal " + std::to_string(shownAnimal));
        op("AnimalChanger");
        EXPECT_EQ(level->animalCounter(), shownAnimal);
        for (int a = 0; a < 12; ++a) {
            // The animal on the form and its twin on the rig must change together, or the rig
            // would show another animal than the form it hands over to.
            EXPECT_EQ(level->Animals[a]->activeSelf(), a == shownAnimal) << a;
            EXPECT_EQ(level->Animalfortrans[a]->activeSelf(), a == shownAnimal) << a;
        }
        // Each added animal has its own avatar and controller objects, so comparing the pointers
        // tells them apart.
        EXPECT_EQ(anim->avatar, level->animalavatars[shownAnimal]);
        EXPECT_EQ(anim->controller, level->animalanims[shownAnimal]);
        EXPECT_FLOAT_EQ(walk->moveSpeedMultiplier, table[shownAnimal == 0 ? 0 : shownAnimal].move);
        EXPECT_FLOAT_EQ(walk->animSpeedMultiplier, table[shownAnimal == 0 ? 0 : shownAnimal].anim);
    }
}

TEST_F(Forms, WithOneAnimalEveryChangeShowsItAgainWithTheFirstRow) {
    // Cut before start(), so the level never sees more than one animal. From 0 the next index
    // wraps at once to 0.
    level->Animals.resize(1);
    level->Animalfortrans.resize(1);
    start();
    auto* walk = forms[Animal]->component<CharacterLocomotion>();
    // No row of the table holds 9, so finding 0.2 afterwards proves that the change wrote the
    // first row again.
    walk->setMoveSpeedMultiplier(9);
    op("AnimalChanger");
    op("AnimalChanger");
    EXPECT_EQ(level->animalCounter(), 0);
    EXPECT_TRUE(animals[0]->activeSelf());
    EXPECT_FLOAT_EQ(walk->moveSpeedMultiplier, 0.2f);
}

TEST_F(Forms, TheFirstTokenShowsTheAnimalAfterTheOneOnScreen) {
    // With animal 1 on screen the change must show 2. Counting from 0 instead would show animal 1
    // again, and the token would seem to do nothing.
    SettingsStore::setInt("Gun", 1);
    start();
    EXPECT_EQ(level->animalCounter(), 1);
    op("AnimalChanger");
    EXPECT_FALSE(animals[1]->activeSelf());
    EXPECT_TRUE(animals[2]->activeSelf());
    EXPECT_FALSE(animals[0]->activeSelf());
}

// --- the power-up check --------------------------------------------------------------------

struct ReachCase {
    // How far the power-up lies from the robot, along x.
    float distance;
    bool moved;
};
class PowerupReach : public Forms, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(PowerupReach, APowerUpFartherThan31UnitsIsBroughtToThePlayer) {
    startAs(Robot, Vec3(0, 0, 0), 0);
    // Already lying in the level and not taken, so the distance alone decides whether it moves.
    powerups[0]->setActive(true);
    powerups[0]->setPosition(Vec3(GetParam().distance, 0, 0));
    op("powerupchk");
    EXPECT_TRUE(powerups[0]->activeSelf());
    if (GetParam().moved) {
        // The rotation starts with pickups[0] itself: it comes to the spot ahead of the robot.
        EXPECT_NEAR(glm::distance(powerups[0]->position(), Vec3(0, 0, 9)), 0, 1e-3);
        EXPECT_EQ(level->nextPowerup(), 1);
    } else {
        EXPECT_EQ(level->nextPowerup(), 0);
        EXPECT_NEAR(powerups[0]->position().x, GetParam().distance, 1e-4);
    }
    // The check schedules itself again in both cases, as it has to keep watching while the player
    // moves.
    EXPECT_TRUE(level->isInvoking("powerupchk"));
}

// The limit itself still counts as near: at 31 the power-up stays, at 31.01 it is fetched.
INSTANTIATE_TEST_SUITE_P(Boundary, PowerupReach,
                         ::testing::Values(ReachCase{5, false}, ReachCase{31, false}, ReachCase{31.01f, true},
                                           ReachCase{200, true}));

// Runs the check `count` times, each time as if the power-up had just been taken, and lists which
// one became current. A current power-up that is not in `powerups` adds nothing, so a wrong
// rotation also shows as a shorter list.
std::vector<int> placements(Forms& f, std::vector<SceneObject*>& powerups, levelmanager& level, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        level.picked = true;
        callOperation(level, "powerupchk");
        for (size_t p = 0; p < powerups.size(); ++p)
            if (level.currentpickup.get() == powerups[p]) out.push_back(int(p));
    }
    return out;
}

TEST_F(Forms, OnlyTheAnimalIsOfferedTheRotationPastItsSecondPowerUp) {
    startAs(Robot);
    // The robot turns back to the first after the second. Its last placement is 0, so the rotation
    // goes on at 1, which is where the animal's list starts.
    EXPECT_EQ(placements(*this, powerups, *level, 5), (std::vector<int>{0, 1, 0, 1, 0}));
    show(Robot, false);
    show(Animal);
    level->currentplayer = forms[Animal];
    // The animal goes on through 2 and 3 before it wraps at the end of the list.
    EXPECT_EQ(placements(*this, powerups, *level, 5), (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(Forms, TwoPowerUpsAlternateForEveryForm) {
    // With two in the list its end and the shorter limit fall together, so the animal gets the
    // same order as the others.
    level->pickups.resize(2);
    for (int slot : {Animal, Tank}) {
        SCOPED_TRACE(slot);
        // The level is started once only. The tank just becomes the current player and takes up
        // the rotation where four placements left it, at 0 again.
        if (slot == Animal) startAs(Animal);
        else level->currentplayer = forms[Tank];
        EXPECT_EQ(placements(*this, powerups, *level, 4), (std::vector<int>{0, 1, 0, 1}));
    }
}

// Each level's content brings its own rotation: the check then offers the level's power-ups,
// starting over at the first, and no longer the scene's.
TEST_F(Forms, TheLevelsOwnRotationReplacesTheScenesAndStartsAtItsFirst) {
    startAs(Animal);
    // Three placements leave the animal's rotation at index 3, so the 0 expected after the
    // adoption can only come from a reset.
    placements(*this, powerups, *level, 3); // the scene's rotation is under way
    SceneObject& content = world->createObject("Level07", level->currentlevelz.get());
    // The level's content brings its rotation as a child named "Powerups", whose children are the
    // power-ups in order.
    SceneObject& rotation = world->createObject("Powerups", &content);
    std::vector<SceneObject*> own;
    for (int i = 0; i < 3; ++i) {
        own.push_back(&world->createObject("Powerup" + std::to_string(i), &rotation));
        own.back()->setActive(false);
        own.back()->setPosition(Vec3(0, 0, -300));
    }
    level->adoptPowerups(content);
    ASSERT_EQ(level->pickups.size(), 3);
    EXPECT_EQ(level->currentpickup.get(), own[0]);
    EXPECT_EQ(level->nextPowerup(), 0);
    // Three power-ups give 0, 1, 2 and back to 0: the length of the new list counts, not the
    // scene's four.
    EXPECT_EQ(placements(*this, own, *level, 4), (std::vector<int>{0, 1, 2, 0}));
    for (SceneObject* p : powerups) EXPECT_FALSE(p->activeSelf()) << "the scene's power-ups stay hidden";
}

TEST_F(Forms, ContentWithoutARotationKeepsTheScenesAndAnEmptyOneIsReported) {
    start();
    SceneObject& plain = world->createObject("Level03", level->currentlevelz.get());
    // Without a "Powerups" child nothing is replaced. An empty one, added next, changes nothing
    // either but leaves one line in the log.
    level->adoptPowerups(plain);
    EXPECT_EQ(level->pickups.size(), 4);
    world->createObject("Powerups", &plain);
    level->adoptPowerups(plain);
    EXPECT_EQ(level->pickups.size(), 4);
    EXPECT_EQ(level->currentpickup.get(), powerups[0]);
    EXPECT_EQ(logCount("Level03: Powerups holds no power-up; the scene's rotation is used"), 1);
}

TEST_F(Forms, ATakenPowerUpIsReplacedAtThePlayerWithinThreeSeconds) {
    startAs(Robot, Vec3(10, 0, 10), 0);
    op("powerupchk"); // far away: pickups[0] comes to the robot
    EXPECT_NEAR(glm::distance(powerups[0]->position(), Vec3(10, 0, 19)), 0, 1e-3);
    // The check called above has scheduled the next one 3 s later. That one finds the flag, hides
    // the taken power-up, brings the next and clears the flag.
    level->picked = true;
    run(3.05f);
    EXPECT_TRUE(powerups[1]->activeSelf());
    EXPECT_FALSE(powerups[0]->activeSelf());
    EXPECT_FALSE(level->picked);
}

TEST_F(Forms, TheCheckWithoutAReceiverOnlyRenewsItselfAndEndsWithoutAPowerUp) {
    // This form has no receiver and so no spot to bring a power-up to. The check must still renew
    // itself, as the player may change into a form that has one.
    startAs(FlyingCar);
    op("powerupchk");
    EXPECT_FALSE(powerups[0]->activeSelf());
    EXPECT_TRUE(level->isInvoking("powerupchk"));

    level->currentplayer = forms[Robot];
    // The robot could receive a power-up, so the empty current one is the only reason left for the
    // loop to end.
    level->currentpickup = nullptr;
    run(3.05f);
    EXPECT_FALSE(level->isInvoking("powerupchk")) << "an empty current power-up ends the loop";
}

// --- the pickup receiver ---------------------------------------------------------------------

TEST_F(Forms, ACoinIsCreditedFlashedAndHiddenAndTheFlashGoesAfterThreeSeconds) {
    startAs(Car);
    SphereCollider& a = pickup("coin");
    SphereCollider& b = pickup("coin");
    // Two different coins in one frame both count, 100 each, while the flash and the effect are
    // shared.
    receiver(Car).onZoneEntered(a);
    receiver(Car).onZoneEntered(b); // the same frame
    EXPECT_EQ(level->coinsearned, 200);
    EXPECT_FALSE(a.object().activeSelf());
    EXPECT_FALSE(b.object().activeSelf());
    EXPECT_TRUE(coinimg->activeSelf());
    EXPECT_TRUE(coinEffect->activeSelf());
    EXPECT_TRUE(level->picked);
    // The coins and their credit stay settled; only the picture and the effect go, after 3 s.
    run(3.05f);
    EXPECT_FALSE(coinimg->activeSelf());
    EXPECT_FALSE(coinEffect->activeSelf());
}

struct HealthCase {
    // What the health bar reads when the pack is taken.
    float bar;
    bool heals;
};
class HealthPack : public Forms, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthPack, HealsUpTo2700OnTheBarAndIsUsedUpAbove) {
    startAs(Robot);
    // Set apart from the bar on purpose: the health is 2000 in each case, so the refusal at 2701
    // shows that the bar decides.
    DamageManager::playerHP = 2000;
    healthbar->setValue(GetParam().bar);
    SphereCollider& pack = pickup("health");
    receiver(Robot).onZoneEntered(pack);
    EXPECT_EQ(DamageManager::playerHP, GetParam().heals ? 2300 : 2000);
    // A pack is worth 300 on both the health and the bar. From 2700 that gives exactly the bar's
    // maximum of 3000.
    EXPECT_FLOAT_EQ(healthbar->value, std::min(3000.0f, GetParam().bar + (GetParam().heals ? 300 : 0)));
    // The pack is used up, with its flash, even when it heals nothing.
    EXPECT_FALSE(pack.object().activeSelf());
    EXPECT_TRUE(healthimg->activeSelf());
    EXPECT_TRUE(level->picked);
}

INSTANTIATE_TEST_SUITE_P(Boundary, HealthPack,
                         ::testing::Values(HealthCase{1000, true}, HealthCase{2700, true}, HealthCase{2701, false}));

// The tank takes the token and the hidden animal form changes, so the new animal is there when the
// player next becomes one.
TEST_F(Forms, ATokenTakenByAnyFormChangesTheAnimalWithoutAFlash) {
    startAs(Tank);
    SphereCollider& token = pickup("monster");
    receiver(Tank).onZoneEntered(token);
    EXPECT_EQ(level->animalCounter(), 1);
    EXPECT_TRUE(animals[1]->activeSelf());
    EXPECT_FALSE(token.object().activeSelf());
    EXPECT_FALSE(coinimg->activeSelf());
    EXPECT_FALSE(healthimg->activeSelf());
    EXPECT_TRUE(level->picked);

    // A trigger whose tag the receiver does not know must be neither hidden nor reported as
    // picked.
    SphereCollider& other = pickup("Untagged");
    level->picked = false;
    receiver(Tank).onZoneEntered(other);
    EXPECT_TRUE(other.object().activeSelf());
    EXPECT_FALSE(level->picked);
}

// --- the video notice ---------------------------------------------------------------------------

TEST_F(Forms, NoVideoShowsTheNoticeAndDisablesTheButtonForTwoSeconds) {
    startAs(Robot);
    op("novideopopup");
    auto* button = videobtn->component<UiButton>();
    EXPECT_TRUE(level->novideotext->object().activeSelf());
    EXPECT_FALSE(button->interactable);
    // Looked at on both sides of the 2 s: at 1.9 the button is still off, at 2.1 it is on and the
    // notice gone.
    run(1.9f);
    EXPECT_FALSE(button->interactable);
    run(0.2f);
    EXPECT_FALSE(level->novideotext->object().activeSelf());
    EXPECT_TRUE(button->interactable);

    // Each of the two operations asks for one interstitial, whatever text it is given, even an
    // empty one.
    op("AnimalchangerReward", "anything");
    op("ToychangerReward", "");
    EXPECT_EQ(ads->count("interstitial"), 2);
}

// --- skins -------------------------------------------------------------------------------------

TEST_F(Forms, AColourRepaintsEveryFormsMaterialsAndClosesTheActiveMenu) {
    startAs(Robot);
    // The argument is the index of the colour as text, so "2" takes the third texture of each skin
    // list.
    op("rccolours", "2");
    for (int m = 0; m < 5; ++m)
        for (const char* slot : {"_MainTex", "_EmissionMap", "_DetailAlbedoMap"})
            EXPECT_EQ(materials[m]->texture(slot), (*skinArrays[m])[2]) << m << " " << slot;
    // Only the robot's panel is shown, so its menu closes and the car's keeps its state.
    EXPECT_EQ(menus[0]->currentState(0), "close");
    EXPECT_NE(menus[1]->currentState(0), "close");
}

TEST_F(Forms, AShortSkinListStopsThePaintingAtItsMaterial) {
    startAs(Robot);
    // Index 2 no longer exists for the car, the third pair in the order of painting. The two
    // before it keep their new colour, and the car and those after it are not reached.
    level->carskins.resize(1); // the third pair: robot and toy are painted, the rest not
    // Opened by hand, so that a menu closed in spite of the broken painting would be noticed.
    menus[0]->play("open");
    callOperation(*level, "rccolours", "2");
    EXPECT_EQ(materials[0]->texture("_MainTex"), (*skinArrays[0])[2]);
    EXPECT_EQ(materials[1]->texture("_MainTex"), (*skinArrays[1])[2]);
    EXPECT_FALSE(materials[2]->hasTexture("_MainTex"));
    EXPECT_FALSE(materials[4]->hasTexture("_MainTex"));
    EXPECT_EQ(menus[0]->currentState(0), "open");
}

TEST_F(Forms, TheActiveMenuIsTheFirstShownOfRobotCarToyTank) {
    startAs(Toy);
    show(Tank);
    op("colormenu");
    // The toy's and the tank's panels are both up. The toy comes earlier in the order, so its menu
    // alone opens.
    EXPECT_EQ(menus[2]->currentState(0), "open");
    EXPECT_NE(menus[3]->currentState(0), "open");

    // Without any menu shown, nothing opens or closes; the paint still reaches every form.
    show(Toy, false);
    show(Tank, false);
    show(Animal);
    op("colormenu");
    op("rccolours", "1");
    // The toy's menu was left open above, so it too would show a close that reached a hidden menu.
    for (auto* m : menus) EXPECT_NE(m->currentState(0), "close");
    EXPECT_EQ(materials[4]->texture("_MainTex"), (*skinArrays[4])[1]);
}

TEST_F(Forms, TheMissionStartOpensTheMenuAndClosesWhicheverIsShownThreeSecondsLater) {
    startAs(Robot);
    op("colormenustart");
    EXPECT_EQ(menus[0]->currentState(0), "open");
    // One second with the robot and 2.05 s with the car pass the 3 s after which the menu closes.
    run(1);
    // The robot becomes the car meanwhile (directly, for the test): the car's menu is closed.
    show(Robot, false);
    show(Car);
    run(2.05f);
    EXPECT_EQ(menus[1]->currentState(0), "close");
    // The menu to close is looked up when the time is over, not remembered from the start; the
    // robot's stays open on its hidden panel.
    EXPECT_EQ(menus[0]->currentState(0), "open");
}

// --- rigs that play by themselves --------------------------------------------------------------

TEST_F(Forms, ARigThatPlaysByItselfTakesItsStatesInTurnFromTheStart) {
    start();
    // The fixture gives the rickshaw rig no controller, so it gets one here with the two states to
    // go through.
    rigRickshaw->addComponent<AnimationController>().controller = controllerWith({"rt", "rt1"});
    rigRickshaw->addComponent<RigAutoPlay>().states = {"rt", "rt1"};
    auto* anim = rigRickshaw->component<AnimationController>();
    // Three activations for two states: the third has to wrap round to the first.
    for (const char* expected : {"rt", "rt1", "rt"}) {
        rigRickshaw->setActive(true);
        // Asked before any step: showing the rig must itself pick the next state.
        EXPECT_EQ(anim->currentState(0), expected);
        // The run below moves the state's time on, so a state that is taken up again has to begin
        // at 0 and not where it stopped.
        EXPECT_NEAR(anim->stateTime(0), 0, 1e-6);
        run(0.5f);
        rigRickshaw->setActive(false);
    }
}

} // namespace
} // namespace leveltest
