#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Where a banner sits; the numbers are the values scene data stores.
enum class BannerPosition { Top = 0, Bottom = 1 };
/// Banner sizes offered by ad networks; the numbers are the values scene data stores.
enum class BannerType { Standard = 0, Smart = 1, Adaptive = 2 };

/// One advertising network behind the service. Requests never block: a provider shows what
/// it has and reports the end through the callback it is handed, later or at once.
class AdsProvider {
public:
    virtual ~AdsProvider() = default;
    virtual void initialize() = 0;
    virtual void showBanner(BannerPosition position, BannerType type) = 0;
    /// Shows an interstitial if it has one; calls `closed` once when it is gone (or at once
    /// if it had none).
    virtual void showInterstitial(std::function<void()> closed) = 0;
    /// Shows a rewarded video if it has one; calls `completed` once: true when watched to
    /// the end, false when skipped or when no video was available.
    virtual void showRewardedVideo(std::function<void(bool)> completed) = 0;
    /// True for a provider that shows no real banner: the service then draws a placeholder
    /// strip where the banner would sit, so layouts that a banner covers show up.
    virtual bool drawsPlaceholderBanners() const { return false; }
};

/// The desktop provider: no network; one log line per request, callbacks at once
/// (interstitial closed; rewarded video not available, so completed = false).
class LogAdsProvider : public AdsProvider {
public:
    void initialize() override;
    void showBanner(BannerPosition position, BannerType type) override;
    void showInterstitial(std::function<void()> closed) override;
    void showRewardedVideo(std::function<void(bool)> completed) override;
    bool drawsPlaceholderBanners() const override { return true; }
};

/// Records every request for tests; callbacks are held until the test completes them.
class RecordingAdsProvider : public AdsProvider {
public:
    struct Request {
        std::string kind; ///< "initialize", "banner", "interstitial", "rewarded"
        BannerPosition position = BannerPosition::Top;
        BannerType type = BannerType::Standard;
    };
    std::vector<Request> requests;
    std::vector<std::function<void()>> pendingClosed;
    std::vector<std::function<void(bool)>> pendingRewards;

    void initialize() override;
    void showBanner(BannerPosition position, BannerType type) override;
    void showInterstitial(std::function<void()> closed) override;
    void showRewardedVideo(std::function<void(bool)> completed) override;

    int count(const std::string& kind) const;
    /// Closes every pending interstitial / ends every pending video with `watched`.
    void closeInterstitials();
    void finishVideos(bool watched);
};

/// The platform's advertising service, one per process. The game asks it to initialise,
/// show banners, interstitials and rewarded videos; whether an advertisement is shown is
/// the service's decision. Interstitials are paced like ad networks pace them: at most one
/// per `interstitialInterval()` seconds of real time; a request inside the interval is
/// dropped (one log line) and its closing callback still runs, so no caller waits forever.
///
/// Callbacks are delivered on the main thread by `pump()` (the kits' frame system calls it
/// once per frame), never from inside a request, so game code is not re-entered.
class AdsService {
public:
    static void setProvider(std::unique_ptr<AdsProvider> provider);
    /// The provider in use (the desktop one unless another was set).
    static AdsProvider& provider();

    /// May be called any number of times; only the first reaches the provider.
    static void initialize();
    static bool initialized();
    static void showBanner(BannerPosition position, BannerType type);
    static void showBanner(int position, int type);
    static void showInterstitial(std::function<void()> closed = {});
    static void showRewardedVideo(std::function<void(bool)> completed);

    /// The last banner asked for (banners stay up once requested, as ad networks keep them).
    struct Banner {
        bool shown = false;
        BannerPosition position = BannerPosition::Top;
        BannerType type = BannerType::Standard;
    };
    static const Banner& banner();
    /// Height in pixels of a banner of `type` on a screen `screenHeight` pixels high: 50 of
    /// 720 for standard and smart banners, 60 of 720 for adaptive ones.
    static int bannerHeight(BannerType type, int screenHeight);
    /// Inside the immediate-mode GUI pass: the placeholder strip of the banner shown, when
    /// the provider asks for one (the desktop provider). Draws nothing otherwise.
    static void drawPlaceholderBanner(int screenWidth, int screenHeight);

    /// Minimum real seconds between two interstitials shown (30 unless set).
    static void setInterstitialInterval(double seconds);
    static double interstitialInterval();
    /// The real clock used for pacing (seconds); tests replace it.
    static void setClock(std::function<double()> clock);

    /// Runs the callbacks that providers have reported since the last pump.
    static void pump();
    /// Back to a fresh process: desktop provider, not initialised, no pacing history.
    static void reset();
};

} // namespace engine
