/*
 * Tests the static AdsService, which passes requests to a provider and delivers their callbacks
 * later, when pump is called. The fixture installs a recording provider and a clock that stands
 * still until a test moves it, so pacing can be checked without waiting. The last test uses
 * neither: it runs the default desktop provider and compares the log. As the service outlives a
 * test, each one begins and ends with a reset.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/kits/ads/AdsService.h"

using namespace engine;

namespace {

/// A recording provider and a hand-driven real clock.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        AdsService::reset();
        auto p = std::make_unique<RecordingAdsProvider>();
        // The raw pointer is taken before the move, after which the service owns the provider. The
        // clock refers to the fixture, so both must be gone from the service before the fixture
        // is.
        provider = p.get();
        AdsService::setProvider(std::move(p));
        AdsService::setClock([this] { return now; });
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        AdsService::reset();
        Log::setEcho(true);
    }
    RecordingAdsProvider* provider = nullptr;
    double now = 100.0;
};

TEST_F(Ads, InitialisesOnceHoweverOftenItIsAsked) {
    AdsService::initialize();
    AdsService::initialize();
    AdsService::initialize();
    EXPECT_EQ(provider->count("initialize"), 1);
    EXPECT_TRUE(AdsService::initialized());
}

// Position 0 is top and 1 is bottom; type 1 is smart and 2 is adaptive. Values outside the known
// ones fall back separately for position and type.
TEST_F(Ads, BannerValuesFromDataMapToPositionsAndTypes) {
    AdsService::showBanner(0, 1);
    AdsService::showBanner(1, 2);
    AdsService::showBanner(7, -3); // a bad editor value falls back to top, standard
    ASSERT_EQ(provider->requests.size(), 3u);
    EXPECT_EQ(provider->requests[0].position, BannerPosition::Top);
    EXPECT_EQ(provider->requests[0].type, BannerType::Smart);
    EXPECT_EQ(provider->requests[1].position, BannerPosition::Bottom);
    EXPECT_EQ(provider->requests[1].type, BannerType::Adaptive);
    EXPECT_EQ(provider->requests[2].position, BannerPosition::Top);
    EXPECT_EQ(provider->requests[2].type, BannerType::Standard);
}

TEST_F(Ads, InterstitialsArePacedOnRealTime) {
    int closed = 0;
    auto onClosed = [&] { ++closed; };
    AdsService::showInterstitial(onClosed);
    now += 29.9;
    AdsService::showInterstitial(onClosed); // too soon: dropped
    // Now exactly 30 s after the first request. The dropped one did not restart the wait, or this
    // would count as 0.1 s.
    now += 0.1;
    AdsService::showInterstitial(onClosed);
    EXPECT_EQ(provider->count("interstitial"), 2);
    EXPECT_TRUE(Log::contains("ads: interstitial skipped"));

    // The dropped request's callback still runs, so no caller waits forever.
    AdsService::pump();
    EXPECT_EQ(closed, 1);
    provider->closeInterstitials();
    EXPECT_EQ(closed, 1); // callbacks run in the pump, not inside the provider
    AdsService::pump();
    // The two interstitials that were shown add their callbacks to the one of the dropped request:
    // 1 + 2 = 3.
    EXPECT_EQ(closed, 3);
}

TEST_F(Ads, ARewardedVideoCallsBackOnceWithItsOutcome) {
    std::vector<bool> outcomes;
    AdsService::showRewardedVideo([&](bool watched) { outcomes.push_back(watched); });
    AdsService::showRewardedVideo([&](bool watched) { outcomes.push_back(watched); });
    // Copied before the videos finish, so that the same callback can be called a second time.
    // Without protection there would be a third outcome.
    auto first = provider->pendingRewards[0];
    provider->finishVideos(true);
    first(false); // a provider that reports twice
    AdsService::pump();
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
}

TEST(DesktopAds, WritesOneLinePerRequestAndNeverBlocks) {
    AdsService::reset();
    Log::setEcho(false);
    Log::clear();
    // watched starts as true, so the false below proves that the callback ran.
    bool closed = false, watched = true;
    AdsService::initialize();
    AdsService::showBanner(BannerPosition::Top, BannerType::Smart);
    AdsService::showInterstitial([&] { closed = true; });
    AdsService::showRewardedVideo([&](bool w) { watched = w; });
    AdsService::pump();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(watched); // the desktop has no videos to show
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"ads: initialize", "ads: banner top smart", "ads: interstitial",
                                                     "ads: rewarded video (none available)"}));
    AdsService::reset();
    Log::setEcho(true);
}

} // namespace
