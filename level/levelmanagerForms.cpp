// The level manager's side of the forms: the transformations between the seven forms, the
// animal changer, the power-up rotation, the video notice and the skin-colour menus.
#include "engine/core/ClassBuilder.h"
#include "level/levelmanager.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/kits/ads/AdsService.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "level/LevelRules.h"
#include "level/newpick.h"

using namespace engine;
using namespace levelrules;

namespace {

using Staged = levelmanager::Staged;
// Each row's target and rig must be the ones its completion passes to completeTransformation:
// RobotoToy shows rig 4 and rto hides rig 4. If they differed, the rig would stay on screen or a
// form that was never placed would appear.
constexpr std::array<Staged, 10> kTransformations{{
    {"RobotoTiger", Robot, Animal, 0, &levelmanager::animaltrans, "rt", 0, &levelmanager::rt, 5, false},
    {"TigertoRobot", Animal, Robot, 1, &levelmanager::animaltrans, "rt1", 0, &levelmanager::tr, 5, false},
    {"RobotoToy", Robot, Toy, 4, &levelmanager::toytrans, "rt", 0, &levelmanager::rto, 5, false},
    {"ToytoRobot", Toy, Robot, 4, &levelmanager::toytrans, "rt1", 0, &levelmanager::tor, 5, false},
    {"RobotoCar", Robot, Car, 2, nullptr, nullptr, 2.0f, &levelmanager::rc, 4, false},
    {"CartoRobot", Car, Robot, 3, nullptr, nullptr, -1.8f, &levelmanager::cr, 4, false},
    {"RobotoTank", Robot, Tank, 5, &levelmanager::tankanim, "rt", 0.5f, &levelmanager::rtk, 5, false},
    {"TanktoRobot", Tank, Robot, 5, &levelmanager::tankanim, "rt1", 0, &levelmanager::tkr, 5, false},
    {"RobotoRikshaw", Robot, Rickshaw, 6, nullptr, nullptr, 2.0f, &levelmanager::rcrikshaw, 2, false},
    {"Rikshaw_to_Robot", Rickshaw, Robot, 6, nullptr, nullptr, 2.0f, &levelmanager::robot, 1.5f, true},
}};

/// The row started by `op`, found while compiling: a misspelt name does not build.
consteval const Staged& staged(std::string_view op) {
    for (const Staged& t : kTransformations)
        if (op == t.op) return t;
    // This never runs in play: reaching a throw ends constant evaluation, which a consteval call
    // may not do.
    throw "no transformation starts with this operation";
}


/// Move-speed and animation-speed multipliers of each animal (by its number); from number 10
/// on an animal keeps the tuning of the one before it.
struct AnimalTuning {
    float move, anim;
};
// Ten rows for animals 0 to 9, matching the `counter <= 9` test in AnimalChanger; change the two
// together. Animal 7, for example, moves at 0.35 and animates at 1.0.
constexpr AnimalTuning kAnimalTuning[10] = {
    {0.2f, 4.5f}, {0.2f, 4.5f}, {0.35f, 4.5f}, {0.35f, 4.5f}, {0.4f, 4.5f},
    {0.2f, 4.5f}, {0.2f, 4.5f}, {0.35f, 1.0f}, {0.2f, 4.5f},  {0.2f, 1.5f},
};

/// A power-up farther than this from the form under control is moved to it (metres).
constexpr float kPowerupReach = 31.0f;

} // namespace

// The starter and the completion of each staged row are both listed, so a new row in the table
// means two new entries here.
void levelmanager::describeForms(ClassBuilder<levelmanager>& c) {
    c.ops(OP(RobotoTiger), OP(TigertoRobot), OP(RobotoToy), OP(ToytoRobot), OP(RobotoCar), OP(CartoRobot),
          OP(RobotoRikshaw), OP(Rikshaw_to_Robot), OP(RobotoTank), OP(TanktoRobot), OP(CartoFlyingCar),
          OP(FlyingCartoCar), OP(rt), OP(tr), OP(rto), OP(tor), OP(rc), OP(cr), OP(rcrikshaw), OP(robot),
          OP(rtk), OP(tkr), OP(AnimalChanger), OP(AnimalchangerReward), OP(ToychangerReward),
          OP(novideopopup), OP(videoofftext), OP(delaymenuoff), OP(colormenu), OP(rccolours));
}

// --- transformations ------------------------------------------------------------------------

void levelmanager::beginTransformation(const Staged& t) {
    // `players` sets the bound for all three lists, so controls and cameras must be at least as
    // long.
    if (t.sweep) {
        // Whatever was on before, nothing of it stays on.
        for (int j = 0; j < players.size(); ++j) {
            players[j]->setActive(false);
            controls[j]->setActive(false);
            cameras[j]->setActive(false);
        }
    } else {
        // The old form's camera is left on here and goes off only once the rig is showing.
        controls[t.from]->setActive(false);
        players[t.from]->setActive(false);
    }
    // The old form is already hidden, but its place is still read from it for both the rig and the
    // new form.
    SceneObject& old = *players[t.from];
    SceneObject& rig = *Trans[t.rig];
    // Local values are copied, so rig and form coincide in the world only while their parents are
    // placed alike.
    rig.setLocalPosition(old.localPosition());
    rig.setLocalRotation(old.localRotation());
    rig.setActive(true);
    // The car and rickshaw rows name no controller; for them the rig is simply shown for the row's
    // delay.
    if (t.player) (this->*t.player)->play(t.state);

    SceneObject& next = *players[t.to];
    // The new form is placed now, while still hidden, and completeTransformation does not move it
    // again. From a robot at local height 1, the car's rise of 2 puts it at 3.
    next.setLocalPosition(old.localPosition() + Vec3(0, t.rise, 0));
    next.setLocalRotation(old.localRotation());
    // Must follow the placing above, since it corrects only the height; it takes the old form's
    // world position, not the local one.
    standOnGround(next, old.position());
    if (!t.sweep) cameras[t.from]->setActive(false);
    // Until the completion runs, `currentplayer` and the minimap still point at the hidden old
    // form.
    invoke(t.completion, t.delay);
}

void levelmanager::standOnGround(SceneObject& walker, Vec3 from) {
    // A walking form does not fall (its locomotion moves it along the ground only): placed by
    // its rise above or below the ground (the car's way back puts it 1.8 m under the car,
    // whose body rests 0.5 m up), it would stand sunk to its chest or hang in the air. The
    // ground under the old form, if there is any, is where it stands; triggers (pickups,
    // zones) are looked through. Vehicles drop onto their wheels by themselves.
    if (!walker.component<CharacterController>()) return;
    // The ray starts 2 m above the old place and is 8 m long, so from height 10 it searches from
    // 12 down to 4.
    constexpr float kAbove = 2.0f, kBelow = 6.0f; // m around the old form's place
    Vec3 origin = from + Vec3(0, kAbove, 0);
    float left = kAbove + kBelow;
    RaycastHit hit;
    // Each pass looks through one trigger; after eight of them, or once the length is used up, the
    // walker keeps the height its rise gave it.
    for (int tries = 0; tries < 8 && left > 0; ++tries) {
        if (!Physics::rayCast(origin, Vec3(0, -1, 0), left, LayerMask::defaultCast(), hit)) return;
        if (!hit.isTrigger) {
            const Vec3 at = walker.position();
            // Only the height changes; x and z stay as placed.
            walker.setPosition(Vec3(at.x, hit.point.y, at.z));
            return;
        }
        // The next ray starts 1 cm below the trigger's hit point, and the length shrinks by the
        // same amount, so the lower end stays fixed. From 12 with a trigger hit at 11, it goes on
        // from 10.99 with 6.99 m left.
        const float through = origin.y - hit.point.y + 0.01f;
        origin.y -= through;
        left -= through;
    }
}

// Second half of a staged change, run by the delayed call. It relies on beginTransformation having
// hidden the old form and placed the new one, and only swaps the rig for the form before passing
// control.
void levelmanager::completeTransformation(int to, int rig) {
    cameras[to]->setActive(true);
    Trans[rig]->setActive(false);
    controls[to]->setActive(true);
    players[to]->setActive(true);
    takeControl(to);
}

void levelmanager::takeControl(int slot) {
    // Staged changes, direct switches and combat's switches all end here, which keeps
    // `currentplayer` and the minimap's target on the same form.
    currentplayer = players[slot];
    minimap->componentInChildren<MinimapController>(true)->setTarget(*players[slot]);
}

// The change is complete within the call: no rig, no delay and therefore nothing for
// dropTransformation to cancel. The new form takes the old one's exact local place, with no rise
// and no ground search.
void levelmanager::switchDirectly(int from, int to) {
    controls[from]->setActive(false);
    players[from]->setActive(false);
    SceneObject& old = *players[from];
    SceneObject& next = *players[to];
    next.setLocalPosition(old.localPosition());
    next.setLocalRotation(old.localRotation());
    // The new camera goes on before the old one goes off, so there is no moment between them with
    // neither active.
    cameras[to]->setActive(true);
    cameras[from]->setActive(false);
    controls[to]->setActive(true);
    players[to]->setActive(true);
    takeControl(to);
}

// Follows a switch that combat makes: only panels, cameras and control change here, while showing,
// hiding and placing the two forms is left to the caller.
void levelmanager::formSwitched(SceneObject& from, SceneObject& to) {
    int f = -1, t = -1;
    for (int i = 0; i < players.size(); ++i) {
        if (players[i].get() == &from) f = i;
        if (players[i].get() == &to) t = i;
    }
    if (t < 0 || t == f) return; // a vehicle outside the roster: the level keeps its form
    // A `from` outside the roster is accepted: with f = -1 and t = 2, slot 2's camera and panel go
    // on and no other slot is switched off.
    if (f >= 0) {
        controls[f]->setActive(false);
        cameras[f]->setActive(false);
    }
    cameras[t]->setActive(true);
    controls[t]->setActive(true);
    takeControl(t);
}

const std::array<levelmanager::Staged, 10>& levelmanager::transformations() { return kTransformations; }

void levelmanager::dropTransformation() {
    // Which row is running is not recorded, so the completions of all rows are cancelled and all
    // rigs hidden. The old form was hidden when the change began and is not brought back, though
    // `currentplayer` still names it.
    for (const Staged& t : kTransformations) cancelInvoke(t.completion);
    for (int r = 0; r < Trans.size(); ++r)
        if (Trans[r]) Trans[r]->setActive(false);
}

// `staged` is resolved while compiling, so each of these starters passes a fixed table row and
// searches nothing at run time.
void levelmanager::RobotoTiger() { beginTransformation(staged("RobotoTiger")); }
void levelmanager::TigertoRobot() { beginTransformation(staged("TigertoRobot")); }
void levelmanager::RobotoToy() { beginTransformation(staged("RobotoToy")); }
void levelmanager::ToytoRobot() { beginTransformation(staged("ToytoRobot")); }
void levelmanager::RobotoCar() { beginTransformation(staged("RobotoCar")); }
void levelmanager::CartoRobot() { beginTransformation(staged("CartoRobot")); }
void levelmanager::RobotoRikshaw() { beginTransformation(staged("RobotoRikshaw")); }
void levelmanager::Rikshaw_to_Robot() { beginTransformation(staged("Rikshaw_to_Robot")); }
void levelmanager::RobotoTank() { beginTransformation(staged("RobotoTank")); }
void levelmanager::TanktoRobot() { beginTransformation(staged("TanktoRobot")); }
void levelmanager::CartoFlyingCar() { switchDirectly(Car, FlyingCar); }
void levelmanager::FlyingCartoCar() { switchDirectly(FlyingCar, Car); }

// These repeat the target and rig of their table rows by hand; a change to a row's slot or rig has
// to be made here too.
void levelmanager::rt() { completeTransformation(Animal, 0); }
void levelmanager::tr() { completeTransformation(Robot, 1); }
void levelmanager::rto() { completeTransformation(Toy, 4); }
void levelmanager::tor() { completeTransformation(Robot, 4); }
void levelmanager::rc() { completeTransformation(Car, 2); }
void levelmanager::cr() { completeTransformation(Robot, 3); }
void levelmanager::rcrikshaw() { completeTransformation(Rickshaw, 6); }
void levelmanager::robot() { completeTransformation(Robot, 6); }
void levelmanager::rtk() { completeTransformation(Tank, 5); }
void levelmanager::tkr() { completeTransformation(Robot, 5); }

// --- the animal changer -----------------------------------------------------------------------

void levelmanager::AnimalChanger() {
    // `counter` still names the animal on screen at this point, so it must be hidden before the
    // number moves on.
    Animals[counter]->setActive(false);
    Animalfortrans[counter]->setActive(false);
    Log::debug(std::to_string(counter));
    // Wraps after the last model: with 12 animals, 11 is followed by 0. The same number indexes
    // the transformation models, controllers and avatars, so those lists must be as long as
    // `Animals`.
    counter = counter < Animals.size() - 1 ? counter + 1 : 0;
    Animals[counter]->setActive(true);
    Animalfortrans[counter]->setActive(true);

    SceneObject& animal = *players[Animal];
    auto& anim = animal.getComponent<AnimationController>().deref();
    anim.setControllerAndAvatar(animalanims[counter], animalavatars[counter]);
    // Keeps the index inside the tuning table. Going from 9 to 10 leaves 0.2 and 1.5 in force, and
    // wrapping to 0 sets row 0 again.
    if (counter <= 9) {
        auto& walk = animal.getComponent<CharacterLocomotion>().deref();
        walk.setMoveSpeedMultiplier(kAnimalTuning[counter].move);
        walk.setAnimSpeedMultiplier(kAnimalTuning[counter].anim);
    }
}

// --- power-ups ----------------------------------------------------------------------------------

void levelmanager::powerupchk() {
    if (currentplayer) {
        if (auto* receiver = currentplayer->component<newpick>()) {
            // `picked` forces a replacement even when the shown power-up is near; otherwise one
            // within 31 m stays where it is.
            if (glm::distance(currentplayer->position(), currentpickup->position()) > kPowerupReach || picked) {
                currentpickup->setActive(false);
                // `otherz` is the entry to place now and is advanced only afterwards, so between
                // checks it names the one to come.
                currentpickup = pickups[otherz];
                currentpickup->setPosition(receiver->spawnpos->position());
                currentpickup->setActive(true);
                if (otherz >= pickups.size() - 1) {
                    otherz = 0;
                } else if (++otherz == 2 && currentplayer->name() != "animal") {
                    otherz = 0; // only the animal is offered the rest of the rotation
                }
                picked = false;
            }
        }
    }
    // Set again on every pass, even with no form under control or one without a newpick, so a
    // single first call keeps the check going.
    invoke(&levelmanager::powerupchk, 3.0f);
}

void levelmanager::adoptPowerups(SceneObject& content) {
    SceneObject* rotation = content.find("Powerups");
    if (!rotation) return;
    if (rotation->childCount() == 0) {
        Log::write(content.name() + ": Powerups holds no power-up; the scene's rotation is used");
        return;
    }
    if (currentpickup) currentpickup->setActive(false); // the old rotation's shown one goes
    pickups.clear();
    // The entries refer to the children of the level's content in their order there, which is the
    // order they are offered in.
    for (const auto& p : rotation->children()) pickups.push_back(ObjectRef(p.get()));
    // The first check finds the first entry far off (it waits hidden) and brings it in.
    currentpickup = pickups[0];
    // Entry 0 is both the current and the next one, so the first replacement hides, moves and
    // shows the same object.
    otherz = 0;
}

// --- advertising and the video button -------------------------------------------------------

void levelmanager::AnimalchangerReward(std::string_view) { AdsService::showInterstitial(nullptr); }

void levelmanager::ToychangerReward(std::string_view) { AdsService::showInterstitial(nullptr); }

void levelmanager::novideopopup() {
    novideotext->object().setActive(true);
    // Locked while the notice shows, so a second press cannot start another one; videoofftext
    // undoes both changes after 2 s.
    videobtn->getComponent<UiButton>()->interactable = false;
    invoke(&levelmanager::videoofftext, 2.0f);
}

void levelmanager::videoofftext() {
    novideotext->object().setActive(false);
    videobtn->getComponent<UiButton>()->interactable = true;
}

// --- skin colours -----------------------------------------------------------------------------------

AnimationController* levelmanager::activeColourMenu() const {
    // The order decides if several menus are active. An unset reference is passed over, and the
    // callers take a null result as nothing to do.
    for (auto* menu : {&rcolourmenu, &ccolourmenu, &tcolourmenu, &tkcolormenu})
        if (*menu && (*menu)->object().activeInScene()) return menu->get();
    return nullptr;
}

void levelmanager::colormenustart() {
    if (auto* menu = activeColourMenu()) menu->play("open");
    // The menu is looked up again when the 3 s are over, so the closing goes to whichever menu is
    // active then.
    invoke(&levelmanager::delaymenuoff, 3.0f);
}

void levelmanager::delaymenuoff() {
    if (auto* menu = activeColourMenu()) menu->play("close");
}

void levelmanager::colormenu() {
    // Unlike colormenustart, this sets no timer: the menu it opens is closed by a colour choice in
    // rccolours.
    if (auto* menu = activeColourMenu()) menu->play("open");
}

void levelmanager::rccolours(int colno) {
    const std::pair<const std::shared_ptr<Material>*, const Array<std::shared_ptr<Texture>>*> pairs[] = {
        {&robobodymat, &roboskins}, {&toymat, &toyskins}, {&carbodymat, &carskins},
        {&wingmat, &wingskins},     {&tankmat, &tankskins},
    };
    // All five materials are repainted whichever form is active, so `colno`, counted from 0, must
    // exist in each of the five skin lists. An unset material throws when its turn comes, after
    // the earlier ones have changed.
    for (const auto& [material, skins] : pairs) {
        if (!*material) throw MissingReference("body material not set");
        const std::shared_ptr<Texture>& skin = (*skins)[colno];
        // One texture fills all three slots, so base colour, glow and detail change together.
        for (const char* slot : {"_MainTex", "_EmissionMap", "_DetailAlbedoMap"}) (*material)->setTexture(slot, skin);
    }
    if (auto* menu = activeColourMenu()) menu->play("close");
}
