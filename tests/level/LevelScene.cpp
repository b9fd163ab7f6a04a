/*
 * Builds a whole gameplay scene in code for the level tests, so they need no scene file. SetUp
 * clears the stored settings and device state, registers the component types and swaps in an ads
 * provider that records calls. build then makes the objects as a detached tree and wires them into
 * the level components, and start hands that tree to the world and runs one frame. Whatever a test
 * wants different in the first frame must therefore be set before start. TearDown drops a tree
 * that was never handed over and resets the shared services for the next test.
 */
#include "tests/level/LevelScene.h"

#include "combat/Register.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/Register.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Register.h"
#include "engine/core/SettingsStore.h"
#include "engine/device/Device.h"
#include "engine/kits/Register.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Register.h"
#include "forms/Register.h"
#include "level/Register.h"
#include "menus/Register.h"
#include "menus/services/Register.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace leveltest {

// The base set-up runs first because the install calls below use world. Progress is written after
// SettingsStore::reset, which would otherwise wipe it; a derived fixture can then choose another
// level before start, as LevelEnd does.
void LevelFixture::SetUp() {
    WorldFixture::SetUp();
    SettingsStore::reset();
    Device::reset();
    registerUiComponents();
    registerAudioComponents();
    registerAnimComponents();
    registerKitsComponents();
    registerServicesComponents();
    registerMenusComponents();
    registerCombatComponents();
    registerFormsComponents();
    registerLevelComponents();
    EngineOptions options;
    options.headless = true;
    installAudio(*world, options);
    installKits(*world, options);
    auto recorder = std::make_unique<RecordingAdsProvider>();
    // The raw pointer is taken before the move, since recorder is null afterwards. AdsService owns
    // the provider; ads only borrows it, for reading counts.
    ads = recorder.get();
    AdsService::setProvider(std::move(recorder));
    AdsService::setInterstitialInterval(0);
    progress::selectedlevel.set(1);
    progress::unlockedlevels.set(1);
}

void LevelFixture::TearDown() {
    // Still holds the tree when a test called build but not start, and it has to go before the
    // base takes the world down. After start it is already null and this does nothing.
    root_.reset();
    WorldFixture::TearDown();
    AdsService::reset();
    SettingsStore::reset();
    Device::reset();
}

// Counts log lines that contain the text, not occurrences: a line with the text twice adds one,
// and an empty text matches every line.
int LevelFixture::logCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : Log::lines()) n += l.find(text) != std::string::npos;
    return n;
}

void LevelFixture::build() {
    // Lets a test call build itself, change the scene and then call start, which calls build again
    // without making a second scene.
    if (manager) return;
    root_ = world->createDetached("Scene");
    SceneObject* root = root_.get();
    // A null parent puts the object directly under the scene root. The active flag is set before
    // the caller adds components.
    auto make = [&](const std::string& name, SceneObject* parent, bool active = true) {
        SceneObject& o = world->createObject(name, parent ? parent : root);
        o.setActive(active);
        return &o;
    };

    // --- the level manager object ---------------------------------------------------------
    manager = make("LevelManager", nullptr);
    manager->setTag("manager");
    voice = &manager->addComponent<AudioPlayer>();
    voice->playOnEnable = false;
    level = &manager->addComponent<levelmanager>();
    flow = &manager->addComponent<mygamemanager>();
    brief = &manager->addComponent<missions>();

    static const char* kForms[7] = {"robot", "animal", "car", "flyingcar", "toy", "tank", "rickshaw"};
    // One index means one form in all three lists: index 2 is the car, its controls and its
    // camera.
    for (int i = 0; i < 7; ++i) {
        forms[i] = make(kForms[i], nullptr);
        forms[i]->setTag("Player");
        controls[i] = make(std::string(kForms[i]) + "Controls", nullptr);
        cameras[i] = make(std::string(kForms[i]) + "Camera", nullptr);
        level->players.push_back(forms[i]);
        level->controls.push_back(controls[i]);
        level->cameras.push_back(cameras[i]);
    }
    forms[1]->addComponent<AnimationController>();
    forms[1]->addComponent<CharacterLocomotion>().useInput = false;
    // The three animals are children of form 1, the rigs sit under the root, and index a ties
    // together body, rig, avatar and animation asset.
    for (int a = 0; a < 3; ++a) {
        animals.push_back(make("animal" + std::to_string(a), forms[1], false));
        level->Animals.push_back(animals.back());
        level->Animalfortrans.push_back(make("rigAnimal" + std::to_string(a), nullptr, false));
        auto avatar = std::make_shared<Avatar>();
        avatar->name = "avatar" + std::to_string(a);
        level->animalavatars.push_back(avatar);
        auto anim = std::make_shared<AnimationControllerAsset>();
        anim->name = "anim" + std::to_string(a);
        level->animalanims.push_back(anim);
    }

    // Level l sits at index l - 1 in each list. Its coin goal is 1000 + 100 * l, so 1100 for level
    // 1 and 5000 for level 40. Each marker has its own place and turn, level 3 at (3, 0, 6) turned
    // by 3, so a test can tell which one was used.
    for (int l = 1; l <= 40; ++l) {
        level->levels.push_back(std::make_shared<CodeTemplate>("Level" + std::to_string(l)));
        level->targets.push_back(l == 2 ? 3 : 0); // level 2 is won by destroying 3 targets, the rest by coins
        level->targetcoins.push_back(1000 + 100 * l);
        markers.push_back(make("Start" + std::to_string(l), nullptr));
        markers.back()->setPosition(Vec3(float(l), 0, 2.0f * float(l)));
        markers.back()->setEulerAngles(Vec3(0, float(l), 0));
        level->playerpos.push_back(markers.back());
    }
    level->enemycoinsprefab = std::make_shared<CodeTemplate>("CoinBurst");

    windance = make("windance", nullptr, false);
    level->windance = windance;
    // Four entries to match levelrules::placeIndex, which gives 0 to 3; both lists keep the same
    // order.
    for (const char* place : {"downtown", "harbour", "skyline", "wildlands"}) {
        level->places.push_back(std::make_shared<CodeTemplate>(std::string(place) + "_full"));
        level->placeslight.push_back(std::make_shared<CodeTemplate>(std::string(place) + "_light"));
    }

    // --- the intro --------------------------------------------------------------------------
    story = make("Story", nullptr, false);
    auto& storyVoice = story->addComponent<AudioPlayer>();
    // Silence gives the clip a length without needing an audio file.
    storyVoice.clip = AudioClip::silence(30.0f);
    storyVoice.setEnabled(false);
    intro = &story->addComponent<Story>();
    flyObject = make("Ship", story);
    storyCamera = make("StoryCamera", story);
    storyPanel = make("StoryPanel", story);
    skipPanel = make("SkipPanel", story, false);
    storyPlayers = make("Players", story, false);
    intro->flyObject = flyObject;
    intro->storyCamera = storyCamera;
    intro->cameraRot = Vec3(20, 180, 0);
    intro->storyPanel = storyPanel;
    intro->skipPanel = skipPanel;
    intro->players = storyPlayers;
    for (int i = 0; i < 2; ++i) {
        runners.push_back(make("Deer" + std::to_string(i), story, false));
        intro->animals.push_back(runners.back());
        robots.push_back(make("StaticRobot" + std::to_string(i), story));
        intro->staticRobots.push_back(robots.back());
    }
    level->story = story;

    // --- map, panels and controls ----------------------------------------------------------
    mapcanvas = make("MapCanvas", nullptr);
    mapcanvas->addComponent<CanvasGroup>().alpha = 0;
    minimap = make("Minimap", mapcanvas);
    mapCamera = make("MapCamera", nullptr);
    minimap->addComponent<MinimapController>().mapCamera = mapCamera;
    level->minimap = minimap;

    // The panels start inactive, so one found active later was opened by the code under test.
    successpanel = make("SuccessPanel", nullptr, false);
    failpanel = make("FailPanel", nullptr, false);
    pausedpanel = make("PausePanel", nullptr, false);
    missionpanel = make("MissionPanel", nullptr, false);
    gameplaycontrols = make("GameplayControls", nullptr, false);
    timeuppanel = make("TimeUpPanel", nullptr, false);
    loading = make("Loading", nullptr, false);
    flow->mapcanvas = mapcanvas;
    flow->successpanel = successpanel;
    flow->failpanel = failpanel;
    flow->pausedpanel = pausedpanel;
    flow->missionpanel = missionpanel;
    flow->gameplaycontrols = gameplaycontrols;
    flow->timeuppanel = timeuppanel;
    flow->loading = loading;
    flow->buttonSound = AudioClip::silence(0.1f);

    coinstext = &make("Coins", gameplaycontrols)->addComponent<UiText>();
    level->coinstext = coinstext;
    missionText = &make("MissionLine", missionpanel)->addComponent<UiText>();
    brief->missionbottom = missionText;
    for (int l = 1; l <= 40; ++l) {
        brief->bottomstatements.push_back("Mission " + std::to_string(l));
        brief->bottomstatementsaudio.push_back(AudioClip::silence(0.3f));
    }

    SceneObject* timeObject = make("Time", gameplaycontrols);
    timeText = &timeObject->addComponent<UiText>();
    timerSound = make("TimerSound", timeObject);
    auto& warning = timerSound->addComponent<AudioPlayer>();
    warning.clip = AudioClip::silence(1.0f);
    warning.loop = true;
    warning.setEnabled(false);
    clock = &timeObject->addComponent<TimeController>();
    clock->timeTM = timeText;
    clock->timer = timerSound;
    // Each level gets its own limit, 101 for level 1 up to 140 for level 40, so reading the wrong
    // index shows.
    for (int l = 1; l <= 40; ++l) clock->timeToCompleteLevels.push_back(100 + l);
}

// The move leaves root_ null and gives the world the tree, while the raw pointers to its objects
// stay usable. Call it once per test: the guard in build would not make a new root for a second
// call.
void LevelFixture::start() {
    build();
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(std::move(root_));
    world->attachScene(std::move(roots));
    step();
}

// Needs start first, because level is null until the scene is built.
void LevelFixture::skipIntro() { callOperation(*level, "StartGamePlay"); }

} // namespace leveltest
