/*
 * Drives the main menu by switching panel objects on and off; the active panel is itself the
 * navigation state, which Back and backKey read to decide where to go. Button handlers change
 * panels at once, while slower work is spread over frames: backgroundLoad polls a scene load as a
 * routine, answerLink polls the network check from onFrame, and the animal showcase re-arms itself
 * with timed calls. Level starts hide the level list and show the loading panel before the load
 * begins, and a failed load reverses that.
 */
#include "menus/MainMenu.h"

#include "menus/controlspage.h"

#include <charconv>
#include <string_view>

#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/kits/ads/AdsService.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "menus/MenuRules.h"
#include "menus/gunselection.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace {
/// Keys that mean "back": the desktop's Escape, a phone's back key, a gamepad's B and back.
constexpr const char* kBackKeys[] = {"Escape", "AC Back", "Joystick b", "Joystick back"};

constexpr int kSceneIndexOffset = 3; ///< SelectScene's level index -> build index
} // namespace

void MainMenu::describe(ClassBuilder<MainMenu>& c) {
    c.fields(FIELD(maincamera), FIELD(settingp), FIELD(quitp), FIELD(mainmenu), FIELD(gunselection),
             FIELD(modeselection), FIELD(levelselection), FIELD(loadingpanel), FIELD(buttonSound),
             FIELD(totalcash), FIELD(cashtext), FIELD(Animals), FIELD(dino), FIELD(animaltrans),
             FIELD(rateUsLink), FIELD(moreAppsLink), FIELD(privacyLink), FIELD(ratingp), FIELD(loadingbar),
             FIELD(networkCheckHost), FIELD(linkWaitSeconds), FIELD(controlsp))
        .ops(OP(Play), OP(OnView), OP(Settings), OP(Quit), OP(Yes), OP(No), OP(Back), OP(Next),
             OP(startmission), OP(bonusarea), OP(SelectScene), OP(SelectMode), OP(Rateus), OP(MoreApps),
             OP(Privacy), OP(UpdateCash), OP(forwardanim), OP(reverseanim), OP(delayrev), OP(gameplay),
             OP(LoadYourAsyncScene), OP(LoadLifeScene));
}

void MainMenu::onFirstFrame() {
    GameTimeScale::set(1);
    Device::setSleepTimeout(true);
    if (!Device::setReachabilityHost(networkCheckHost))
        Log::write(object().path() + ": MainMenu.networkCheckHost \"" + networkCheckHost +
                   "\" is not host:port; the network check keeps its host");
    // Overwrites whatever the described field held: the camera used is the one on this object.
    maincamera = getComponent<Camera>();
    if (progress::Cash.get() < 0) progress::Cash.set(0);
    // A "Gun" that names no shop item (a damaged or hand-edited store) would leave the level
    // without an animal; the free first item takes its place.
    if (gunselection) {
        // The leading :: is needed because the member gunselection, a panel reference, hides the
        // component class of the same name.
        if (auto shop = gunselection->getComponent<::gunselection>()) {
            const int gun = progress::Gun.get();
            if (gun < 0 || gun >= shop->Guns.size()) {
                Log::write("Gun " + std::to_string(gun) + " is not a shop item; item 0 is used");
                progress::Gun.set(0);
            }
        }
    }
    // The flag is read here and not cleared. Only the chosen panel is switched on; the other one
    // is not switched off, so it has to start inactive.
    if (gameplayback) levelselection->setActive(true);
    else mainmenu->setActive(true);
    menurules::applyScreenTier();
    AdsService::initialize();
    AdsService::showBanner(BannerPosition::Top, BannerType::Smart);
}

// The link poll comes before the key handling because the branch for a bound "back" action returns
// early; placed after it, a waiting link would never be answered with such a binding.
void MainMenu::onFrame() {
    UpdateCash();
    answerLink();
    // The action table's "back" (the player's binding) when it has one, else these keys.
    if (InputActions::find("back")) {
        if (InputActions::pressed("back")) backKey();
        return;
    }
    for (const char* key : kBackKeys)
        if (Input::keyPressed(key)) {
            // One step back per frame, even if two of the keys go down together; without the break
            // the menu would close two panels at once.
            backKey();
            break;
        }
}

void MainMenu::UpdateCash() {
    totalcash = progress::Cash.get();
    // The digits reach the text only when they changed, so a steady menu frame neither
    // allocates nor makes the text lay out its glyphs again.
    char digits[16];
    // An int needs at most 11 characters ("-2147483648"), so 16 always suffice and ec needs no
    // check. to_chars writes no terminator; the length comes from end.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, totalcash);
    const std::string_view shown(digits, size_t(end - digits));
    if (cashtext->text != shown) cashtext->text.assign(shown);
}

void MainMenu::click() { getComponent<AudioPlayer>()->playOneShot(buttonSound); }

void MainMenu::Play() {
    click();
    mainmenu->setActive(false);
    gunselection->setActive(true);
    if (dino) dino->setActive(false);
}

void MainMenu::OnView() { click(); }

// The main panel stays active underneath, which is why backKey has to test for the settings before
// it tests for the main panel.
void MainMenu::Settings() {
    click();
    settingp->setActive(true);
    AdsService::showInterstitial();
}

void MainMenu::Quit() {
    click();
    if (dino) dino->setActive(false);
    quitp->setActive(true);
}

void MainMenu::Yes() {
    click();
    Device::quit();
}

void MainMenu::No() {
    click();
    quitp->setActive(false);
    if (dino) dino->setActive(true);
}

// The first active panel in this order decides the step. The interstitial is requested after any
// Back, even when none of the three panels was active; the dialogs that backKey closes itself do
// not request one.
void MainMenu::Back() {
    click();
    if (gunselection->activeInScene()) {
        gunselection->setActive(false);
        maincamera->setEnabled(true);
        mainmenu->setActive(true);
        if (dino) dino->setActive(true);
    } else if (levelselection->activeInScene()) {
        gunselection->setActive(true);
        levelselection->setActive(false);
        maincamera->setEnabled(true);
    } else if (modeselection->activeInScene()) {
        gunselection->setActive(true);
        modeselection->setActive(false);
        maincamera->setEnabled(true);
    }
    AdsService::showInterstitial();
}

void MainMenu::backKey() {
    if (loadingpanel && loadingpanel->activeInScene()) return; // a load under way cannot be left
    if (controlspage::listening()) return; // Escape there cancels the wait for a key
    // Dialogs are tested before the main panel because they can lie over it: with the order
    // reversed, back on open settings would raise the quit question. No() is reused here since it
    // also brings dino back.
    if (quitp->activeInScene()) {
        No();
    } else if (controlsp && controlsp->activeInScene()) { // back from CONTROLS to the settings
        click();
        controlsp->setActive(false);
        settingp->setActive(true);
    } else if (settingp->activeInScene()) {
        click();
        settingp->setActive(false);
    } else if (ratingp && ratingp->activeInScene()) {
        click();
        ratingp->setActive(false);
    } else if (mainmenu->activeInScene()) {
        Quit();
    } else {
        Back();
    }
}

void MainMenu::Next() {
    click();
    gunselection->setActive(false);
    maincamera->setEnabled(true);
    modeselection->setActive(true);
}

// Hiding the level list first keeps a second level from being chosen during the load;
// backgroundLoad shows it again if the load fails.
void MainMenu::startmission() {
    levelselection->setActive(false);
    click();
    loadingpanel->setActive(true);
    startRoutine(LoadYourAsyncScene());
}

void MainMenu::bonusarea() {
    levelselection->setActive(false);
    click();
    loadingpanel->setActive(true);
    startRoutine(LoadLifeScene());
}

void MainMenu::SelectScene(int levelIndex) {
    // Computed wide: a huge index must not wrap round into a real scene.
    const long long index = (long long)levelIndex + kSceneIndexOffset;
    // Level index 2 gives build index 5. Index -3 gives 0 and is still accepted, -4 gives -1 and
    // is refused; 2147483647 gives 2147483650, which is past the list instead of wrapping to a
    // negative int.
    if (index < 0 || index >= (long long)SceneLoader::sceneNames().size()) {
        Log::write("SelectScene: build index " + std::to_string(index) + " is not in the build list (" +
                   std::to_string(SceneLoader::sceneNames().size()) + " scenes); nothing loads");
        return;
    }
    async = SceneLoader::loadSceneAsync(int(index));
    // No routine watches this load, so it may activate as soon as it is ready, unlike the loads
    // that backgroundLoad holds back.
    async->allowActivation = true;
}

// Stores the choice only; no panel changes here.
void MainMenu::SelectMode(int _modeIndex) {
    progress::SelectedModeIndex.set(_modeIndex);
    AdsService::showInterstitial();
}

void MainMenu::openLink(const std::string& link) {
    click();
    // The network check answers on a later frame; the menu goes on meanwhile.
    pendingLink_ = link;
    // A second press replaces the waiting link and restarts its time limit. The immediate call
    // below opens the link in this same frame when the network state is already known.
    linkAskedAt_ = GameTime::realTime();
    answerLink();
}

void MainMenu::answerLink() {
    if (pendingLink_.empty()) return;
    switch (Device::networkState()) {
    case Device::NetworkState::Reachable:
        Device::openLink(pendingLink_);
        pendingLink_.clear();
        break;
    case Device::NetworkState::Unreachable:
        Log::write("no network: " + pendingLink_ + " is not opened");
        pendingLink_.clear();
        break;
    case Device::NetworkState::Unknown:
        // With the default of 5 seconds, a link asked for at real time 12.0 is dropped on the
        // first frame after 17.0. Until then the link stays pending and is tried again each frame.
        if (GameTime::realTime() - linkAskedAt_ > double(linkWaitSeconds)) {
            Log::write("no answer from the network check: " + pendingLink_ + " is not opened");
            pendingLink_.clear();
        }
        break;
    }
}

void MainMenu::Rateus() { openLink(rateUsLink); }
void MainMenu::MoreApps() { openLink(moreAppsLink); }
void MainMenu::Privacy() { openLink(privacyLink); }

// One turn of the showcase lasts 11 seconds: 5 until the reverse animation, 3 until the model is
// hidden, 3 until the next one appears. Each step schedules the next, so calling this again while
// the cycle runs would start a second, overlapping chain.
void MainMenu::forwardanim() {
    Animals[counter]->setActive(true);
    animaltrans->play("forward");
    invoke(&MainMenu::reverseanim, 5.0f);
}

void MainMenu::reverseanim() {
    animaltrans->play("reverse");
    invoke(&MainMenu::delayrev, 3.0f);
}

void MainMenu::delayrev() {
    Animals[counter]->setActive(false);
    // The index moves only after the old model is hidden, so show and hide act on the same one.
    // Three animals run 0, 1, 2, 0.
    if (counter < Animals.size() - 1) ++counter;
    else counter = 0;
    invoke(&MainMenu::forwardanim, 3.0f);
}

void MainMenu::gameplay() { SceneLoader::loadScene("gameplay"); }

// Not a coroutine itself: it starts the load and returns the routine of backgroundLoad. This load
// is not stored in async, so currentLoad() does not report it.
Routine MainMenu::LoadYourAsyncScene() {
    auto load = SceneLoader::loadSceneAsync("gameplay");
    return backgroundLoad(std::move(load));
}

Routine MainMenu::LoadLifeScene() {
    async = SceneLoader::loadSceneAsync("LifeGame");
    return backgroundLoad(async);
}

// The load is taken by value so that the coroutine keeps its own share of it across frames, even
// if SelectScene replaces async meanwhile.
Routine MainMenu::backgroundLoad(std::shared_ptr<SceneLoad> load) {
    load->allowActivation = false;
    while (!load->isDone()) {
        if (load->failed()) {
            // A broken or missing scene file: say so and give the player the level list back
            // rather than a loading panel that never ends.
            Log::write("menu: could not load " + load->sceneName() + ": " + load->error());
            loadingpanel->setActive(false);
            levelselection->setActive(true);
            co_return;
        }
        // The scene may take over only from 0.9 progress on; until then the loading panel stays up
        // and the bar follows the load.
        if (load->progress() >= 0.9f) load->allowActivation = true;
        if (loadingbar) loadingbar->fillAmount = load->progress();
        co_await nextFrame();
    }
}
