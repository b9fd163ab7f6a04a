// The small panel components: the volume sliders, the rating stars, the panel sound, the
// advertising hooks and the frame-rate line.
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSlider.h"
#include "menus/ADSCallersInterstitial.h"
#include "menus/ADSCallersrewarded.h"
#include "menus/AdsController_ShowBanner.h"
#include "menus/services/FPSDisplay.h"
#include "menus/feedback.h"
#include "menus/panelsound.h"
#include "menus/settingscript.h"
#include "tests/menus/MenuFixture.h"

using namespace engine;

namespace menustest {
namespace {

// Supplies a wired settings panel; the stored volumes are the only link between two panels made in
// one test.
class Settings : public MenuFixture {
protected:
    // Fields are filled in while the panel is inactive, then it is opened and given one frame, so
    // the component never starts with empty references. Each call makes new players and sliders
    // but leaves the settings store alone.
    settingscript& make() {
        auto& o = hidden("Settings");
        auto& s = o.addComponent<settingscript>();
        // Two music players, so a change that reaches only the first one is noticed.
        for (int i = 0; i < 2; ++i) {
            auto& p = world->createObject("Music" + std::to_string(i)).addComponent<AudioPlayer>();
            s.Music.push_back(Ref<AudioPlayer>(p));
        }
        s.Sound = world->createObject("Effects").addComponent<AudioPlayer>();
        s.Musicslider = world->createObject("MusicSlider").addComponent<UiSlider>();
        s.Soundslider = world->createObject("SoundSlider").addComponent<UiSlider>();
        o.setActive(true);
        step();
        return s;
    }
};

// With no stored key the default is 1.0. Opening the panel must not store that default, or a mere
// look at the settings would count as a choice.
TEST_F(Settings, AFreshInstallShowsFullVolume) {
    auto& s = make();
    EXPECT_FLOAT_EQ(s.Musicslider->value, 1.0f);
    EXPECT_FLOAT_EQ(s.Soundslider->value, 1.0f);
    EXPECT_FLOAT_EQ(s.Music[1]->volume, 1.0f);
    EXPECT_FLOAT_EQ(s.Sound->volume, 1.0f);
    EXPECT_FALSE(SettingsStore::hasKey("music")) << "showing the stored value writes nothing";
}

TEST_F(Settings, MovingTheSlidersSetsThePlayersAndIsKeptForTheNextPanel) {
    auto& s = make();
    // The value is assigned directly and the handler called by hand, so the handlers are tested
    // apart from the slider's event.
    s.Musicslider->value = 0.25f;
    s.MusicSelector();
    s.Soundslider->value = 0.5f;
    s.volumeSelector();
    EXPECT_FLOAT_EQ(s.Music[0]->volume, 0.25f);
    EXPECT_FLOAT_EQ(s.Music[1]->volume, 0.25f);
    EXPECT_FLOAT_EQ(s.Sound->volume, 0.5f);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("music"), 0.25f);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("sound"), 0.5f);
    // The second panel has objects of its own, so 0.25 and 0.5 can only have come from the store.
    auto& next = make();
    EXPECT_FLOAT_EQ(next.Musicslider->value, 0.25f);
    EXPECT_FLOAT_EQ(next.Music[0]->volume, 0.25f);
    EXPECT_FLOAT_EQ(next.Soundslider->value, 0.5f);
}

// What one rating leads to: how many stars light up, whether the thanks object shows, and whether
// the panel closes.
struct RatingCase {
    int stars;
    int shown;
    bool okShown;
    bool closes;
};

class Rating : public MenuFixture, public ::testing::WithParamInterface<RatingCase> {};

// Up to three stars the panel stays open with its thanks; from four on it closes and writes the
// log line. A rating of 9 lights the five stars there are and no more.
TEST_P(Rating, ShowsTheStarsThenThanksOrCloses) {
    const auto c = GetParam();
    auto& o = hidden("RatingPanel");
    auto& f = o.addComponent<feedback>();
    for (int i = 0; i < 5; ++i) f.stars.push_back(Ref<SceneObject>(world->createObject("Star", &o)));
    f.ok = Ref<SceneObject>(world->createObject("Ok", &o));
    o.setActive(true);
    // Stars and Ok are created active, so finding them off proves that opening the panel resets
    // them.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(f.stars[i]->activeSelf()) << "the panel opens with no star";
    EXPECT_FALSE(f.ok->activeSelf());
    f.starfeedback(c.stars);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.stars[i]->activeSelf(), i < c.shown) << i;
    EXPECT_EQ(f.ok->activeSelf(), c.okShown);
    EXPECT_EQ(o.activeSelf(), !c.closes);
    EXPECT_EQ(Log::contains("Review Given!!!"), c.closes);
}

INSTANTIATE_TEST_SUITE_P(Stars, Rating,
                         ::testing::Values(RatingCase{0, 0, true, false}, RatingCase{1, 1, true, false},
                                           RatingCase{3, 3, true, false}, RatingCase{4, 4, false, true},
                                           RatingCase{5, 5, false, true}, RatingCase{9, 5, false, true}));

TEST_F(MenuFixture, PanelSoundSilencesTheGameSoundAndStartsItsOwnPlayer) {
    auto& game = world->createObject("GameSound");
    auto& with = hidden("WithPlayer");
    with.addComponent<panelsound>().gamesound = Ref<SceneObject>(game);
    auto& player = with.addComponent<AudioPlayer>();
    // Switched off beforehand, so that only the panel's opening can explain the player being
    // enabled afterwards. The player is also added after panelsound, so the order of the two
    // components must not matter.
    player.setEnabled(false);
    with.setActive(true);
    EXPECT_FALSE(game.activeSelf());
    EXPECT_TRUE(player.enabled());

    // The first panel silenced the game sound, so it is turned on again to give the second panel
    // something to switch off.
    game.setActive(true);
    auto& without = hidden("WithoutPlayer");
    without.addComponent<panelsound>().gamesound = Ref<SceneObject>(game);
    without.setActive(true);
    EXPECT_FALSE(game.activeSelf()) << "a panel without a player only silences the game sound";
}

// Each pass stands for one scene load that brings its own banner object. The second object must
// still make its request, giving two in total, although only one of the pair is left at the end.
TEST_F(MenuFixture, EveryLoadOfABannerSceneAsksForItsBannerAndOneObjectSurvives) {
    for (int scene = 0; scene < 2; ++scene) {
        // Built detached, so position and type are set before the component joins the world and
        // starts. After the move the world owns the holder, and `b` must not be used, since the
        // object may be removed as a duplicate.
        auto holder = world->createDetached("Banner");
        auto& b = holder->addComponent<AdsController_ShowBanner>();
        b.banner_position = 1;
        b.banner_type = 2;
        world->attach(std::move(holder));
        step();
    }
    EXPECT_EQ(ads->count("banner"), 2);
    EXPECT_EQ(ads->count("initialize"), 1) << "the service initialises once, however often it is asked";
    EXPECT_EQ(world->findAll<AdsController_ShowBanner>(true).size(), 1u);
    ASSERT_TRUE(AdsController_ShowBanner::instance);
    // The numbers set above are mapped to enum values: position 1 is Bottom and type 2 is
    // Adaptive.
    EXPECT_EQ(ads->requests.back().position, BannerPosition::Bottom);
    EXPECT_EQ(ads->requests.back().type, BannerType::Adaptive);
    EXPECT_TRUE(AdsService::banner().shown);
}

// No frame runs between opening and closing, so the request must come from the activation itself.
// The interval of 0 set by the fixture is what lets three requests in a row through.
TEST_F(MenuFixture, EachOpeningOfAnInterstitialPanelRequestsOne) {
    auto& p = hidden("Panel");
    p.addComponent<ADSCallersInterstitial>();
    for (int i = 0; i < 3; ++i) {
        p.setActive(true);
        p.setActive(false);
    }
    EXPECT_EQ(ads->count("interstitial"), 3);
}

TEST_F(MenuFixture, AWatchedRewardedVideoGrantsNothing) {
    SettingsStore::setInt("Cash", 50);
    auto& r = world->createObject("Reward").addComponent<ADSCallersrewarded>();
    r.Showreward();
    // Reports the pending video as watched to the end, the case in which a reward would be due;
    // the step gives a callback time to act.
    ads->finishVideos(true);
    step();
    EXPECT_EQ(ads->count("rewarded"), 1);
    EXPECT_EQ(SettingsStore::getInt("Cash"), 50);
    // "Cash" must still be the only key, which would also expose a grant stored under another
    // name.
    EXPECT_EQ(SettingsStore::keys().size(), 1u);
}

TEST_F(MenuFixture, TheFrameRateLineSmoothsTowardsTheFrameStepAndF2TogglesIt) {
    auto& fps = world->createObject("FPS").addComponent<FPSDisplay>();
    // Five per cent of 60 allows 57 to 63 frames per second, so the smoothing must have nearly
    // settled after half a second.
    step(30, 1.0f / 60.0f);
    EXPECT_NEAR(1.0f / fps.smoothedFrameTime(), 60.0f, 60.0f * 0.05f) << "within 5 % after 30 frames";
    EXPECT_FALSE(FPSDisplay::shown) << "hidden until asked for";
    // MenuFixture installs only the audio system, so the input frame is ended by hand. Without
    // that a press could still look new in the next step and toggle the line twice.
    auto pressF2 = [&] {
        Input::setKeyOverride("F2", true);
        step();
        Input::endFrame(); // what the input system does at the end of every frame
        Input::setKeyOverride("F2", false);
        step();
        Input::endFrame();
    };
    pressF2();
    EXPECT_TRUE(FPSDisplay::shown);
    pressF2();
    EXPECT_FALSE(FPSDisplay::shown);
    pressF2();
    // The average has to fall from about 0.0167 s to below 0.0001 s in 60 frames. The frames still
    // arrive at 1/60 s, so this shows that scaled time is measured.
    GameTimeScale::set(0);
    step(60, 1.0f / 60.0f);
    EXPECT_LT(fps.smoothedFrameTime(), 0.0001f) << "frozen game time: the step is 0";
    Input::reset();
}

} // namespace
} // namespace menustest
