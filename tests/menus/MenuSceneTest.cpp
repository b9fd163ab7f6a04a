// The shipped "consent" and "mainmenu" scenes, played headless with every folder registered.
#ifdef FORMSHIFT_CONTENT_DIR
#include <chrono>
#include <climits>
#include <future>
#include <thread>

#include "app/Systems.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "menus/AdsConsentFirstController.h"
#include "menus/MainMenu.h"
#include "menus/gunselection.h"
#include "menus/settingscript.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "tests/menus/MenuFixture.h"

using namespace engine;

namespace menustest {
namespace {

// Loads the real scenes from the content folder into the test's world and runs them frame by frame
// without a window. The set-up registers the components, installs the systems and points the scene
// loader at that world; a test then loads a scene, drives it by calling a screen's methods or by
// holding a key for a frame, and reads objects by their path. Stored settings must be written
// before the load when the scene is to start from them. The loader, the input and the device are
// reached through static calls, so their state is shared by the whole process and reset around
// each test.
class ShippedScene : public MenuFixture {
protected:
    // The base set-up comes first because everything after it uses the world. The content root is
    // set before the build list is read, and the world is handed to the loader after its reset. A
    // failed ASSERT here makes gtest skip the test body, so no test runs without a build list.
    void SetUp() override {
        MenuFixture::SetUp();
        registerAllComponents();
        EngineOptions options;
        options.headless = true;
        options.contentDir = FORMSHIFT_CONTENT_DIR;
        installAllSystems(*world, options);
        Input::reset();
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        SceneLoader::reset();
        ASSERT_TRUE(SceneLoader::readBuildList());
        SceneLoader::setWorld(world.get());
    }
    // The loader was given a bare pointer to the world, so it is reset before the base class tears
    // down. Device settings such as the probe, the link launcher and the window size would
    // otherwise reach the next test.
    void TearDown() override {
        SceneLoader::reset();
        Input::reset();
        Device::reset();
        MenuFixture::TearDown();
    }
    // The load completes within the call, and one frame then runs on the new scene. The ASSERT
    // leaves only this helper: after a failed load the calling test goes on with the world as it
    // is.
    void load(const char* scene) {
        std::string error;
        ASSERT_TRUE(SceneLoader::loadNow(*world, scene, error)) << error;
        step();
    }
    // Throws rather than returning null, so a wrong path fails the test with the path in the
    // message. Inactive objects are found too, which is how the tests open closed panels.
    SceneObject& at(const char* path) {
        SceneObject* o = world->findPath(path);
        if (!o) throw std::runtime_error(std::string("no object ") + path);
        return *o;
    }
    bool active(const char* path) { return at(path).activeInScene(); }
    // Takes two frames, one with the key down and one with it up. Without the second, two presses
    // of the same key in a row would look like one long hold.
    void pressKey(const char* key) {
        Input::setKeyOverride(key, true);
        step();
        Input::setKeyOverride(key, false);
        step();
    }
    MainMenu& menu() { return *world->findFirst<MainMenu>(true); }
    // The name is checked before each step, so a scene that is already there costs no frame, and
    // checked once more at the end, so a switch on the very last step still counts.
    bool reaches(const std::string& scene, int frames = 20) {
        for (int i = 0; i < frames && world->sceneName() != scene; ++i) step();
        return world->sceneName() == scene;
    }
};

// A log line containing ": object " is taken as a loading report about one object of the scene;
// the failure prints the line itself.
TEST_F(ShippedScene, TheMenuLoadsWithoutAReport) {
    load("mainmenu");
    for (const auto& line : Log::lines()) EXPECT_EQ(line.find(": object "), std::string::npos) << line;
    load("consent");
    for (const auto& line : Log::lines()) EXPECT_EQ(line.find(": object "), std::string::npos) << line;
}

// RATE asks the network check, which answers on a later frame: the menu's frames go on
// while it is out, the link opens once the answer comes, and no answer opens nothing.
TEST_F(ShippedScene, TheRateButtonWaitsForTheNetworkWithoutHoldingTheFrame) {
    std::vector<std::string> opened;
    // The launcher holds a reference to the local list, so it is replaced with an empty one before
    // the test ends and the list goes away.
    Device::setLinkLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The promise keeps the answer back until the test gives it. The host text is held by a shared
    // pointer copied into the probe, so it stays valid for as long as the probe does, whichever of
    // the two ends first.
    auto gate = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> answer = gate->get_future().share();
    auto asked = std::make_shared<std::string>();
    Device::setReachabilityProbe([answer, asked](const std::string& host, int port) {
        *asked = host + ":" + std::to_string(port);
        // Blocks until the promise is fulfilled. If the menu ran the probe on the frame's own
        // thread, the ten steps below would never finish.
        return answer.get();
    });
    load("mainmenu");
    // Ten steps must give exactly ten frames while the probe is still blocked.
    const int before = GameTime::frameCount();
    menu().Rateus();
    step(10);
    EXPECT_EQ(GameTime::frameCount(), before + 10);
    EXPECT_TRUE(opened.empty());
    gate->set_value(true);
    // Waits at most 200 rounds of 5 ms, about a second. The sleep gives the probe's thread time to
    // finish, and the step lets the menu pick up the answer on a frame.
    for (int i = 0; i < 200 && opened.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        step();
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], menu().rateUsLink);
    EXPECT_EQ(*asked, menu().networkCheckHost) << "the scene's setting names the host";

    // No answer within the wait: nothing opens, and the player is told why in the log.
    Device::setReachabilityProbe([](const std::string&, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    });
    // The wait is cut to 0.1 s, which the ten frames below outlast. The probe would answer true,
    // so only the elapsed wait can keep the link closed, and the list still holds just the first
    // link.
    menu().linkWaitSeconds = 0.1f;
    menu().MoreApps();
    step(10); // 0.2 s of real time
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_NE(Log::lines().back().find("no answer from the network check"), std::string::npos) << Log::lines().back();
    Device::setLinkLauncher({});
}

// The stored 23.44 is shown with one decimal as 23.4. The second mode has nothing stored at first
// and shows the text for no best.
TEST_F(ShippedScene, TheModeCardsShowTheBestOfTheirModes) {
    SettingsStore::setFloat("bestaxetime", 23.44f);
    load("mainmenu");
    at("/MenuCanvas/ModePanel").setActive(true);
    step();
    EXPECT_EQ(at("/MenuCanvas/ModePanel/AxeButton/Best").getComponent<UiText>()->text, "BEST 23.4 s");
    EXPECT_EQ(at("/MenuCanvas/ModePanel/AirBattleButton/Best").getComponent<UiText>()->text, "NO BEST YET");
    // The score is written while the panel is closed. No step follows the reopening, so the card
    // must read the store again at the moment it becomes active, not on a later frame.
    at("/MenuCanvas/ModePanel").setActive(false);
    SettingsStore::setInt("bestairbattle", 3150);
    at("/MenuCanvas/ModePanel").setActive(true);
    EXPECT_EQ(at("/MenuCanvas/ModePanel/AirBattleButton/Best").getComponent<UiText>()->text, "BEST 3150");
}

// Starts from a broken state, a negative balance and a stopped clock, and expects the menu's start
// to repair both: -50 becomes 0 in the store and on the display, and the time scale goes back to
// 1.
TEST_F(ShippedScene, TheMenuStartsOnItsFrontPanelWithTheBannerAndRepairedCash) {
    SettingsStore::setInt("Cash", -50);
    GameTimeScale::set(0);
    load("mainmenu");
    EXPECT_EQ(GameTimeScale::get(), 1.0f);
    EXPECT_TRUE(Device::sleepDisabled());
    EXPECT_EQ(SettingsStore::getInt("Cash"), 0);
    EXPECT_EQ(at("/MenuCanvas/CashDisplay/CashText").getComponent<UiText>()->text, "0");
    EXPECT_TRUE(active("/MenuCanvas/MainPanel"));
    EXPECT_FALSE(active("/MenuCanvas/LevelPanel"));
    EXPECT_EQ(ads->count("initialize"), 1);
    ASSERT_GE(ads->count("banner"), 1);
    // Index 1 expects the banner to be the second request, straight after the initialize.
    EXPECT_EQ(ads->requests[1].position, BannerPosition::Top);
    EXPECT_EQ(ads->requests[1].type, BannerType::Smart);
}

// The memory sizes give a tier of 800 x 480, but in a window the tier is only recorded: the width
// stays 1000. The device is configured before the load because the menu picks the tier as it
// starts.
TEST_F(ShippedScene, ADesktopWindowKeepsItsSizeAndTheTierIsRecorded) {
    Device::setScreenSize(1000, 600);
    EngineOptions o;
    o.deviceMemoryMB = 2047;
    o.graphicsMemoryMB = 1024;
    o.width = 1000;
    o.height = 600;
    Device::configure(o);
    load("mainmenu");
    EXPECT_EQ(Device::renderTierWidth(), 800);
    EXPECT_EQ(Device::renderTierHeight(), 480);
    EXPECT_EQ(Device::screenWidth(), 1000);
    EXPECT_FALSE(Device::fullscreen());
}

// The counterpart of the windowed case: 4096 MB gives 1280 x 720, and in full screen that replaces
// the 640 x 360 the options asked for.
TEST_F(ShippedScene, AFullScreenRunTakesTheResolutionWhole) {
    EngineOptions o;
    o.deviceMemoryMB = 4096;
    o.graphicsMemoryMB = 1024;
    o.fullscreen = true;
    o.width = 640;
    o.height = 360;
    Device::configure(o);
    load("mainmenu");
    EXPECT_EQ(Device::screenWidth(), 1280);
    EXPECT_EQ(Device::screenHeight(), 720);
    EXPECT_TRUE(Device::fullscreen());
}

TEST_F(ShippedScene, AGunThatNamesNoItemIsReplacedByTheFirstAtMenuStart) {
    SettingsStore::setInt("Gun", 99);
    load("mainmenu");
    EXPECT_EQ(SettingsStore::getInt("Gun"), 0);
    EXPECT_TRUE(Log::contains("Gun 99 is not a shop item"));
}

// The settings' values scale every sound once: the named players take them as their
// volumes and their buses do not scale them again; every other sound, the shop's clicks
// among them, follows through its bus.
TEST_F(ShippedScene, TheVolumeSlidersScaleEverySoundOnce) {
    // Stored before the load, so that the music player starts with this volume instead of being
    // changed by a slider.
    SettingsStore::setFloat("music", 0.5f);
    load("mainmenu");
    step();
    auto& mixer = AudioMixer::get();
    AudioPlayer& music = *at("MenuMusic").component<AudioPlayer>();
    ASSERT_TRUE(mixer.playing(music.voice()));
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    EXPECT_FLOAT_EQ(mixer.gain(music.voice()), 0.5f) << "not 0.5 squared";

    at("MenuCanvas/SettingsPanel/Dialog").setActive(true);
    step();
    // Moving the slider must both write the store and reach the sounds, so the gains checked below
    // come from this value, not from one read at the load.
    world->findFirst<settingscript>(true)->Soundslider->setValue(0.25f);
    step();
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("sound", 1.0f), 0.25f);
    std::string error;
    const auto click = AssetCache::load<AudioClip>("audio/sfx/ui_click.wav", error);
    ASSERT_TRUE(click) << error;
    AudioPlayer& menuSounds = *at("MenuCamera").component<AudioPlayer>();
    at("MenuCanvas/ShopPanel").setActive(true);
    step();
    AudioPlayer& shopSounds = *at("MenuCanvas/ShopPanel").component<AudioPlayer>();
    // The same clip goes through two players, so a difference in gain can only come from how each
    // player is scaled. One scaled by its volume and again by its bus would give 0.25 x 0.25 =
    // 0.0625.
    const VoiceId named = menuSounds.playOneShot(click), shop = shopSounds.playOneShot(click);
    step();
    EXPECT_FLOAT_EQ(mixer.gain(named), 0.25f) << "the settings panel's own effects player";
    EXPECT_FLOAT_EQ(mixer.gain(shop), 0.25f) << "the shop's clicks follow the effects slider";
}

TEST_F(ShippedScene, TheShopShowsAPriceOnlyForAnAnimalStillToBuy) {
    load("mainmenu");
    // The panels are switched by hand, so the shop is tested without going through the front
    // panel's PLAY.
    at("/MenuCanvas/MainPanel").setActive(false);
    at("/MenuCanvas/ShopPanel").setActive(true);
    step(2);
    auto& shop = *world->findFirst<gunselection>(true);
    const char* price = "/MenuCanvas/ShopPanel/BuyButton/Price";
    // The first animal is free: no empty price plate on its stage, only SELECT.
    EXPECT_FALSE(active(price));
    EXPECT_TRUE(active("/MenuCanvas/ShopPanel/SelectButton"));
    // The second animal is not owned yet: its price of 2000 takes the place of SELECT. Stepping
    // left again must hide the price, which shows that the plate follows the animal on show.
    shop.right();
    step();
    EXPECT_TRUE(active(price));
    EXPECT_EQ(shop.guncost->text, "2000");
    EXPECT_FALSE(active("/MenuCanvas/ShopPanel/SelectButton"));
    shop.left();
    step();
    EXPECT_FALSE(active(price));
}

// The flag is static, so it can be set before any menu exists and is read when the menu starts.
// With 14 levels unlocked, the newest one becomes the selected level, its page in the second
// season is the open one, and its button pulses.
TEST_F(ShippedScene, BackFromALevelsNextOpensLevelSelectionOnTheChosenSeason) {
    MainMenu::gameplayback = true;
    SettingsStore::setInt("unlockedlevels", 14);
    load("mainmenu");
    EXPECT_TRUE(active("/MenuCanvas/LevelPanel"));
    EXPECT_FALSE(active("/MenuCanvas/MainPanel"));
    EXPECT_TRUE(active("/MenuCanvas/LevelPanel/LevelSelection/Season2Page"));
    EXPECT_FALSE(active("/MenuCanvas/LevelPanel/LevelSelection/Season1Page"));
    EXPECT_EQ(SettingsStore::getInt("selectedlevel"), 14);
    EXPECT_TRUE(pulsing(at("/MenuCanvas/LevelPanel/LevelSelection/Season2Page/Level14")));
}

/// Which panel is open when Back is pressed, and what is open after it.
struct BackCase {
    const char* open;          ///< the panel shown before Back (its path under /MenuCanvas)
    const char* after;         ///< the panel shown after it
    bool heroShown;            ///< the robot of the main panel
};

class BackOrder : public ShippedScene, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackOrder, StepsBackOnePanelAndAlwaysAsksForAnInterstitial) {
    const auto c = GetParam();
    load("mainmenu");
    // The front panel and the robot are hidden first, as if the player had moved on. The case's
    // panel is opened after that, so the MainPanel case gets its panel back but not the robot.
    at("/MenuCanvas/MainPanel").setActive(false);
    at("/Hero").setActive(false);
    at((std::string("/MenuCanvas/") + c.open).c_str()).setActive(true);
    step();
    // Counted just before the call, because the start of the menu may already have made requests;
    // only the difference belongs to Back.
    const int before = ads->count("interstitial");
    menu().Back();
    step();
    EXPECT_EQ(ads->count("interstitial"), before + 1);
    for (const char* p : {"MainPanel", "ShopPanel", "ModePanel", "LevelPanel"}) {
        // Only the panel named by the case's second field may be open. The loop goes through all
        // four, so a panel left open beneath the new one fails as well.
        const bool shown = std::string(p) == c.after || (std::string(p) == c.open && std::string(c.open) == c.after);
        EXPECT_EQ(active((std::string("/MenuCanvas/") + p).c_str()), shown) << p;
    }
    EXPECT_EQ(active("/Hero"), c.heroShown);
}

// The mode and level panels both return to the shop, not to each other. On the main panel Back has
// nowhere to go, so the robot stays as hidden as the test left it, yet the interstitial is still
// requested.
INSTANTIATE_TEST_SUITE_P(Panels, BackOrder,
                         ::testing::Values(BackCase{"ShopPanel", "MainPanel", true},
                                           BackCase{"LevelPanel", "ShopPanel", false},
                                           BackCase{"ModePanel", "ShopPanel", false},
                                           BackCase{"MainPanel", "MainPanel", false})); // nothing changes

// Escape and the pad's two buttons must act alike, so each is used at a different step. The key
// closes an open dialog before it touches the panel beneath: closing the settings leaves the main
// panel open. Asking to quit is not quitting, hence the last check.
TEST_F(ShippedScene, TheBackKeyClosesDialogsAsksToQuitOnTheFrontPanelAndStepsBackElsewhere) {
    load("mainmenu");
    pressKey("Escape");
    EXPECT_TRUE(active("/MenuCanvas/QuitPanel"));
    EXPECT_FALSE(active("/Hero"));
    pressKey("Joystick b");
    EXPECT_FALSE(active("/MenuCanvas/QuitPanel"));
    EXPECT_TRUE(active("/Hero"));
    menu().Settings();
    pressKey("Escape");
    EXPECT_FALSE(active("/MenuCanvas/SettingsPanel/Dialog"));
    EXPECT_TRUE(active("/MenuCanvas/MainPanel"));
    menu().Play();
    pressKey("Joystick back");
    EXPECT_TRUE(active("/MenuCanvas/MainPanel"));
    EXPECT_FALSE(active("/MenuCanvas/ShopPanel"));
    EXPECT_FALSE(Device::quitRequested());
}

TEST_F(ShippedScene, SelectSceneOutsideTheBuildListLogsOnceAndLoadsNothing) {
    load("mainmenu");
    // One index below the list, one past its end, and the largest int, where adding one before the
    // range check would overflow.
    for (int index : {-4, 100, INT_MAX}) {
        // Cleared in each round, so the single line expected below belongs to this call alone.
        Log::clear();
        menu().SelectScene(index);
        EXPECT_EQ(Log::lines().size(), 1u) << index;
        EXPECT_EQ(menu().currentLoad(), nullptr);
    }
    // A few frames more, so that a load started by mistake would have time to change the scene.
    step(5);
    EXPECT_EQ(world->sceneName(), "mainmenu");
}

TEST_F(ShippedScene, StartingALevelShowsTheLoadingBarFollowingTheLoad) {
    load("mainmenu");
    menu().startmission();
    EXPECT_TRUE(active("/MenuCanvas/LoadingPanel"));
    EXPECT_FALSE(active("/MenuCanvas/LevelPanel"));
    // A bare pointer into the menu scene, valid only while that scene is loaded.
    auto* bar = at("/MenuCanvas/LoadingPanel/Bar").getComponent<UiImage>().get();
    float last = bar->fillAmount;
    bool moved = false;
    for (int i = 0; i < 10 && world->sceneName() == "mainmenu"; ++i) {
        step();
        // The step may have replaced the scene and destroyed the bar with it, so the name is
        // checked again before the bar is read.
        if (world->sceneName() == "mainmenu") {
            moved = moved || bar->fillAmount > last;
            last = bar->fillAmount;
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(world->sceneName(), "gameplay");
}

// The load runs over several frames: right after the call the panel is up and a load is pending,
// and the scene changes later, within the 20 frames that the helper allows.
TEST_F(ShippedScene, TheBonusRaceLoadsBehindTheLoadingPanel) {
    load("mainmenu");
    menu().bonusarea();
    EXPECT_TRUE(active("/MenuCanvas/LoadingPanel"));
    ASSERT_NE(menu().currentLoad(), nullptr);
    EXPECT_TRUE(reaches("LifeGame"));
}

TEST_F(ShippedScene, TheShowcaseShowsEachAnimalInTurnForEightSecondsAndWraps) {
    load("mainmenu");
    MainMenu& m = menu();
    // Three models are enough to see the order and the wrap. The camera's glide-in starts
    // the loop with its closing event.
    while (m.Animals.size() > 3) m.Animals.vector().pop_back();
    // Waits for the camera's glide to end, at most 200 frames of 0.02 s, or 4 s.
    for (int i = 0; i < 200 && !m.Animals[0]->activeSelf(); ++i) step();
    ASSERT_TRUE(m.Animals[0]->activeSelf());
    std::vector<int> order;
    for (int cycle = 0; cycle < 4; ++cycle) {
        // The index is noted at the start of the cycle and the checks below use the note, since
        // the showcase may move its own index on while the animal is hidden.
        order.push_back(m.showcaseIndex());
        EXPECT_TRUE(m.Animals[m.showcaseIndex()]->activeSelf());
        // The three stretches add up to 7.9 + 0.2 + 2.9 = 11 s, exactly one turn of 8 s shown and
        // 3 s hidden. The checks therefore fall at the same point of every turn and do not drift
        // over the four cycles.
        simulate(7.9f);
        EXPECT_TRUE(m.Animals[order.back()]->activeSelf()) << "shown for 8 s";
        simulate(0.2f);
        EXPECT_FALSE(m.Animals[order.back()]->activeSelf());
        simulate(2.9f); // hidden 3 s, then the next one
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
}

struct ConsentCase {
    int stored;      ///< "ConsentAd" at the start; -1 for a missing key
    bool noticeShown;
};

class ConsentStart : public ShippedScene, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentStart, AsksUntilAcceptedThenPassesBySelf) {
    const auto c = GetParam();
    // A case of -1 writes nothing, so the key is really missing and not stored as -1.
    if (c.stored >= 0) SettingsStore::setInt("ConsentAd", c.stored);
    load("consent");
    EXPECT_EQ(active("/Canvas/PrivacyPolicy"), c.noticeShown);
    EXPECT_EQ(active("/Canvas/UserSplash"), !c.noticeShown);
    // The splash lasts 5 s: after 4.9 s the scene must still be there, and 0.3 s later it has
    // moved on. With the notice up, the same time passes and nothing moves.
    simulate(4.9f);
    EXPECT_EQ(world->sceneName(), "consent");
    simulate(0.3f);
    EXPECT_EQ(world->sceneName(), c.noticeShown ? "consent" : "mainmenu");
}

// A missing key and a stored 0 both ask; 7 shows that consent is not tied to the value 1.
INSTANTIATE_TEST_SUITE_P(Starts, ConsentStart,
                         ::testing::Values(ConsentCase{-1, true}, ConsentCase{0, true}, ConsentCase{1, false},
                                           ConsentCase{7, false}));

// Accepting writes the store and swaps the notice for the splash within the call, with no frame in
// between. The usual 5 s then lead to the menu.
TEST_F(ShippedScene, AcceptingRecordsTheConsentAndAWithdrawalAsksAgainNextStart) {
    load("consent");
    auto& consent = *world->findFirst<AdsConsentFirstController>(true);
    consent.Okbutton();
    EXPECT_EQ(SettingsStore::getInt("ConsentAd"), 1);
    EXPECT_TRUE(active("/Canvas/UserSplash"));
    simulate(5.1f);
    EXPECT_EQ(world->sceneName(), "mainmenu");
}

TEST_F(ShippedScene, AfterAWithdrawalTheNoticeShowsAgain) {
    SettingsStore::setInt("ConsentAd", 1);
    load("consent");
    // The withdrawal is seen only through the store: the scene is loaded afresh, and its start
    // decides again from what is saved.
    world->findFirst<AdsConsentFirstController>(true)->On_withdraw();
    load("consent");
    EXPECT_TRUE(active("/Canvas/PrivacyPolicy"));
}

// Back on the notice (the keyboard's Escape or the pad's B) asks again: the notice stays, the
// reminder shows and the focus stands on ACCEPT & PLAY, which Return then presses.
TEST_F(ShippedScene, BackOnTheNoticeAsksAgain) {
    for (const char* back : {"Escape", "Joystick b"}) {
        SCOPED_TRACE(back);
        // The first round ends with the consent stored, which would skip the notice in the second,
        // so each round starts from an empty store.
        SettingsStore::deleteAll();
        load("consent");
        ASSERT_TRUE(active("/Canvas/PrivacyPolicy"));
        // The reminder is hidden by its text component being disabled, not by an inactive object,
        // so the test asks the component.
        auto* reminder = at("/Canvas/PrivacyPolicy/Card/Reminder").component<UiText>();
        EXPECT_FALSE(reminder->enabled());
        pressKey(back);
        EXPECT_TRUE(active("/Canvas/PrivacyPolicy"));
        EXPECT_EQ(world->sceneName(), "consent");
        EXPECT_TRUE(reminder->enabled());
        auto& focus = world->system<UiSystem>()->focus();
        ASSERT_NE(focus.focused(), nullptr);
        EXPECT_EQ(focus.focused()->object().name(), "AcceptButton");
        // The focus has to be visible already, because a Return on a hidden focus only shows it;
        // here a single Return must press the button.
        EXPECT_TRUE(focus.visible());
        pressKey("Return");
        EXPECT_EQ(SettingsStore::getInt("ConsentAd"), 1);
    }
}

// The names come from the build list, so a scene added there is checked without a change here.
// They are loaded one after another into the same world.
TEST_F(ShippedScene, EveryShippedSceneHasAFrameRateLine) {
    for (const auto& name : SceneLoader::sceneNames()) {
        load(name.c_str());
        EXPECT_NE(world->findFirstByClass("FPSDisplay", true), nullptr) << name;
    }
}

// Every button of the menu's front panel can be reached by the arrows from where the focus
// starts (PLAY); a miss names the button. Return then presses what the focus is on.
TEST_F(ShippedScene, TheArrowsReachEveryButtonOfTheFrontPanel) {
    load("mainmenu");
    step(5);
    ASSERT_TRUE(active("/MenuCanvas/MainPanel"));
    const auto targets = UiFocus::targets(*world);
    ASSERT_FALSE(targets.empty());
    GameComponent* start = UiFocus::start(targets);
    ASSERT_EQ(start->object().path(), "/MenuCanvas/MainPanel/PlayButton");
    // Serves as both the queue and the set of visited buttons. The loop reads the size anew each
    // time and uses an index, because the vector grows, and may move its storage, while it is
    // walked.
    std::vector<GameComponent*> reached{start};
    for (size_t i = 0; i < reached.size(); ++i) {
        ScreenRect from;
        for (const auto& t : targets)
            if (t.component == reached[i]) from = t.rect;
        // Tries all four arrows from this button. A null result means that nothing lies that way;
        // a button already in the list is not added again, which is what ends the walk.
        for (auto d : {UiFocus::Direction::Up, UiFocus::Direction::Down, UiFocus::Direction::Left, UiFocus::Direction::Right})
            if (GameComponent* next = UiFocus::nearest(targets, from, d);
                next && std::find(reached.begin(), reached.end(), next) == reached.end())
                reached.push_back(next);
    }
    int buttons = 0;
    std::vector<UiButton*> all;
    at("/MenuCanvas/MainPanel").componentsInChildren<UiButton>(all);
    for (auto* b : all) {
        ++buttons;
        EXPECT_NE(std::find(reached.begin(), reached.end(), b), reached.end())
            << b->object().path() << " cannot be reached by the arrows from PLAY";
    }
    // Fixes the number of buttons, so the loop above cannot pass by finding none.
    EXPECT_EQ(buttons, 6);

    // Through the keys as a player: the first arrow shows the focus, the next moves it, and
    // Return on SETTINGS opens the settings as a click would.
    auto& focus = world->system<UiSystem>()->focus();
    pressKey("Down");
    ASSERT_TRUE(focus.visible());
    ASSERT_EQ(focus.focused()->object().path(), "/MenuCanvas/MainPanel/PlayButton");
    const Vec2 goal = screenRectOf(at("/MenuCanvas/MainPanel/SettingsButton")).center();
    // Presses the arrow along the longer axis to the goal, with y growing upwards: an offset of
    // (120, -300) gives Down. Eight presses are the limit, so a focus that goes back and forth
    // fails the check below instead of looping for ever.
    for (int i = 0; i < 8 && focus.focused()->object().name() != "SettingsButton"; ++i) {
        const Vec2 v = goal - screenRectOf(focus.focused()->object()).center();
        pressKey(std::abs(v.x) > std::abs(v.y) ? (v.x > 0 ? "Right" : "Left") : (v.y > 0 ? "Up" : "Down"));
    }
    ASSERT_EQ(focus.focused()->object().name(), "SettingsButton");
    pressKey("Return");
    step(5);
    EXPECT_TRUE(active("/MenuCanvas/SettingsPanel/Dialog"));
}

// On a tall or square window as on the phone's landscape, no two buttons of the front panel
// lie over each other (PLAY ran into QUIT at 640 x 960).
TEST_F(ShippedScene, TheFrontPanelsButtonsNeverOverlapOnTallWindows) {
    load("mainmenu");
    step(5);
    // The canvas size is static and outlives this test's scene, so it is kept here and put back at
    // the end.
    const Vec2 before = Canvas::screenSize();
    for (Vec2 screen : {Vec2(1280, 720), Vec2(800, 480), Vec2(900, 900), Vec2(640, 960), Vec2(720, 1600)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        Canvas::setScreenSize(screen);
        const auto targets = UiFocus::targets(*world);
        // All six buttons must be there at every size; one missing from the list would escape the
        // overlap check. Six targets give 15 pairs.
        ASSERT_EQ(targets.size(), 6u);
        for (size_t i = 0; i < targets.size(); ++i)
            for (size_t j = i + 1; j < targets.size(); ++j) {
                const ScreenRect& a = targets[i].rect;
                const ScreenRect& b = targets[j].rect;
                // Two rectangles overlap only if they do so on both axes. The comparisons are
                // strict, so buttons that merely share an edge, one ending at 200 where the next
                // begins, do not count.
                const bool over = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
                EXPECT_FALSE(over) << targets[i].component->object().name() << " over "
                                   << targets[j].component->object().name();
            }
    }
    Canvas::setScreenSize(before);
}

// Return on PLAY opens the shop with the focus on SELECT, the panel's main button (not on
// BACK, first in reading order); SELECT there opens the modes with it on CAMPAIGN.
TEST_F(ShippedScene, ANewPanelStartsTheFocusOnItsMainButton) {
    load("mainmenu");
    step(5);
    auto& focus = world->system<UiSystem>()->focus();
    pressKey("Return"); // shows the focus on PLAY
    // The second Return does the pressing, now that the focus is visible. In the shop below one
    // Return is enough, because the focus stays visible across the change of panel.
    pressKey("Return");
    step(10);
    ASSERT_TRUE(active("/MenuCanvas/ShopPanel"));
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->object().path(), "/MenuCanvas/ShopPanel/SelectButton");
    EXPECT_TRUE(focus.visible());
    pressKey("Return");
    step(10);
    ASSERT_TRUE(active("/MenuCanvas/ModePanel"));
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->object().path(), "/MenuCanvas/ModePanel/CampaignButton");
}

} // namespace
} // namespace menustest
#endif
