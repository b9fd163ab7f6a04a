#include "level/levelmanager.h"

#include <algorithm>

#include "combat/DamageManager.h"
#include "combat/RestingCopy.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/kits/ads/AdsService.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiText.h"
#include "level/LevelRules.h"
#include "level/TrafficRoutes.h"
#include "level/missions.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"
#include "menus/services/QualitySetting.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

using namespace engine;

GameStatic<Ref<levelmanager>> levelmanager::instance;

void levelmanager::describe(ClassBuilder<levelmanager>& c) {
    c.fields(FIELD(levels), FIELD(selectedlevel), FIELD(selectedgun), FIELD(remaintargets),
             FIELD(coinsearned), FIELD(targets), FIELD(targetcoins), FIELD(players), FIELD(controls),
             FIELD(cameras), FIELD(Trans), FIELD(playerpos), FIELD(pickups), FIELD(minimap),
             FIELD(currentplayer), FIELD(places), FIELD(placeslight),
             FIELD(windance), FIELD(currentpickup), FIELD(videobtn), FIELD(coinstext), FIELD(novideotext),
             FIELD(currentlevelz), FIELD(story), FIELD(enemycoinsprefab), FIELD(enemycoins), FIELD(Animals),
             FIELD(Animalfortrans), FIELD(animalavatars), FIELD(animalanims), FIELD(animaltrans),
             FIELD(toytrans), FIELD(tankanim), FIELD(picked));
    c.fields(FIELD(robobodymat), FIELD(carbodymat), FIELD(wingmat), FIELD(toymat), FIELD(tankmat),
             FIELD(roboskins), FIELD(carskins), FIELD(wingskins), FIELD(toyskins), FIELD(tankskins));
    c.fields(FIELD(rcolourmenu), FIELD(ccolourmenu), FIELD(tcolourmenu), FIELD(tkcolormenu))
        .ops(OP(soundstory), OP(StartGamePlay), OP(delaystartup), OP(coinscount), OP(cointextz),
             OP(countfunt), OP(victorydance), OP(failcall), OP(waitfail), OP(waitsuccess), OP(colormenustart),
             OP(powerupchk));
    describeForms(c);
}

void levelmanager::onCreate() {
    instance = Ref<levelmanager>(this);
    becomeLive(*this, *this);
    // Several bursts, so that two kills close together both show theirs; made now so that a
    // kill creates nothing.
    const TemplateAsset& prefab = require(enemycoinsprefab, "enemycoinsprefab");
    for (ObjectRef& b : rewardBursts_) b = ObjectRef(world().instantiate(prefab, transform().position(), transform().rotation()));
    enemycoins = rewardBursts_[0];
}

levelmanager::ObjectRef levelmanager::rewardBurstAt(const Vec3& where) {
    ObjectRef b = rewardBursts_[nextBurst_];
    nextBurst_ = (nextBurst_ + 1) % kRewardBursts;
    if (b) b->setPosition(where);
    return b;
}

void levelmanager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void levelmanager::onFirstFrame() {
    Device::setSleepTimeout(true);

    story->setActive(true);
    invoke(&levelmanager::soundstory, 3.0f);

    coinsearned = 0;
    DamageManager::playerHP = 3000;

    // A store edited by hand or damaged may hold any number: play the nearest real level
    // and write it back, so every later reader and the win rule agree on it.
    const int stored = progress::selectedlevel.get();
    selectedlevel = levelrules::clampLevel(stored);
    if (selectedlevel != stored) {
        Log::write("selectedlevel " + std::to_string(stored) + " is not a level, playing level " +
                   std::to_string(selectedlevel));
        progress::selectedlevel.set(selectedlevel);
    }

    // The season's place, in the variant the device can afford, or the one the player's
    // QUALITY asks for (LOW: the light place, HIGH: the full one).
    const int quality = qualitysetting::current();
    const bool light = quality == 1 || (quality == 0 && levelrules::lightVariant(Device::systemMemoryMB(),
                                                                                Device::graphicsMemoryMB()));
    auto& variants = light ? placeslight : places;
    const int at = levelrules::placeIndex(selectedlevel);
    if (at < variants.size())
        place = ObjectRef(world().instantiate(require(variants[at], "place template"), Vec3(0, 0, 0), Quat(1, 0, 0, 0)));
    // The traffic drives the roads of this place, clear of the level's own route.
    if (auto* routes = object().component<TrafficRoutes>()) routes->drive(selectedlevel);

    remaintargets = targets[selectedlevel - 1];
    cointextz();
    selectedgun = progress::Gun.get();
    // A level started directly (not through the shop) with a "Gun" that names no animal (a
    // damaged or hand-edited store) plays the free first one, as the menu would.
    const int animals = std::min({Animals.size(), Animalfortrans.size(), animalavatars.size(), animalanims.size()});
    if (selectedgun < 0 || selectedgun >= animals) {
        Log::write("Gun " + std::to_string(selectedgun) + " is not an animal; animal 0 is used");
        selectedgun = 0;
        progress::Gun.set(0);
    }
    // The animal changer goes on from the animal on screen: the first token shows the next one.
    counter = selectedgun;

    hideAllForms();

    auto& content = world().instantiate(require(levels[selectedlevel - 1], "level template"), transform().position(),
                                        transform().rotation());
    content.setActive(false); // shown when the mission starts
    currentlevelz = ObjectRef(content);
    adoptPowerups(content);
    // The level's targets report their destruction by the player here, to count them down.
    std::vector<DamageManager*> damageables;
    content.componentsInChildren(damageables, true);
    for (DamageManager* d : damageables)
        if (d->object().compareTag("Target"))
            d->onPlayerKill.push_back(UiBinding{ObjectRef(object()), "levelmanager", "countfunt", ""});

    Animals[selectedgun]->setActive(true);
    Animalfortrans[selectedgun]->setActive(true);
    auto& animal = players[levelrules::Animal]->getComponent<AnimationController>().deref();
    // Every animal's tracks are found now: a token's change of animal binds nothing in play.
    for (int i = 0; i < animalanims.size() && i < animalavatars.size(); ++i) animal.prepare(animalanims[i], animalavatars[i]);
    animal.setControllerAndAvatar(animalanims[selectedgun], animalavatars[selectedgun]);
    auto& walk = players[levelrules::Animal]->getComponent<CharacterLocomotion>().deref();
    walk.setMoveSpeedMultiplier(0.2f);
    walk.setAnimSpeedMultiplier(4.5f);

    // Forms, pickups, zones and the level's content wait inactive: what their first showing
    // would make (collision objects, wheels, rounds, wrecks) is made now, so that a
    // transformation or a wave in play builds nothing.
    for (SceneObject* root : world().roots()) prepareForShowing(world(), *root);

    AdsService::initialize();
}

void levelmanager::hideAllForms() {
    for (int i = 0; i < players.size(); ++i) {
        players[i]->setActive(false);
        controls[i]->setActive(false);
        cameras[i]->setActive(false);
    }
}

void levelmanager::soundstory() {
    story->getComponent<AudioPlayer>()->setEnabled(true);
    invoke(&levelmanager::StartGamePlay, 40.0f);
}

void levelmanager::StartGamePlay() {
    // The skip control may have ended the intro already; the start must run once.
    if (story->activeInScene()) delaystartup();
}

void levelmanager::delaystartup() {
    story->setActive(false);

    auto* flow = object().component<mygamemanager>();
    if (flow) {
        flow->missionpanel->setActive(true);
        flow->statusgameplaycanvas(1);
    }

    const int slot = levelrules::startSlot(selectedlevel);
    if (slot >= 0) {
        minimap->componentInChildren<MinimapController>(true)->setTarget(*players[slot]);
        // Under the mission panel the form's buttons would take no touch: its START shows them.
        if (!flow) controls[slot]->setActive(true);
        cameras[slot]->setActive(true);
        players[slot]->setActive(true);
        currentplayer = players[slot];
    }

    SceneObject& marker = *playerpos[selectedlevel - 1];
    currentplayer->setLocalPosition(marker.position());
    currentplayer->setLocalRotation(marker.rotation());
    Log::debug("currentplayer :" + currentplayer->name() + "pos :" + marker.name());

    auto& brief = object().getComponent<missions>().deref();
    brief.startRoutine(brief.missionbottomread());
}
