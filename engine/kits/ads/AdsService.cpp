/*
 * Puts one replaceable ad provider behind static calls and keeps the game's callbacks out of the
 * provider's call stack. A request reaches the provider with a wrapper around the game's callback;
 * when the provider reports, the wrapper queues the callback, and pump() later runs the queue.
 * Provider, clock, pacing time, banner and queue share one process-wide State that has no lock, so
 * requests, reports and pumps must not overlap across threads.
 */
#include "engine/kits/ads/AdsService.h"

#include <chrono>
#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {

namespace {

const char* positionName(BannerPosition p) { return p == BannerPosition::Bottom ? "bottom" : "top"; }
const char* typeName(BannerType t) {
    switch (t) {
    case BannerType::Smart: return "smart";
    case BannerType::Adaptive: return "adaptive";
    default: return "standard";
    }
}

double steadySeconds() {
    using namespace std::chrono;
    // Set on the first call, so readings start near 0 and count from there; a steady clock does
    // not jump when the system time is changed.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

struct State {
    std::unique_ptr<AdsProvider> provider;
    std::function<double()> clock = steadySeconds;
    double interval = 30.0;
    // Minus infinity makes the elapsed time infinite, so the first interstitial passes the pacing
    // test whatever the clock reads.
    double lastInterstitial = -INFINITY;
    bool initialized = false;
    AdsService::Banner banner;
    std::vector<std::function<void()>> due; ///< callbacks waiting for the next pump
};

// Built on first use, so code running during static initialisation in another source file can
// already reach it.
State& state() {
    static State s;
    return s;
}

// The variable exists only so that its initialiser runs at program start and hooks reset() into
// StaticState.
const bool registered = [] {
    StaticState::onReset([] { AdsService::reset(); });
    return true;
}();

void defer(std::function<void()> fn) { state().due.push_back(std::move(fn)); }

} // namespace

// --- desktop provider ---------------------------------------------------------------------

void LogAdsProvider::initialize() { Log::debug("ads: initialize"); }
void LogAdsProvider::showBanner(BannerPosition position, BannerType type) {
    Log::debug(std::string("ads: banner ") + positionName(position) + " " + typeName(type));
}
void LogAdsProvider::showInterstitial(std::function<void()> closed) {
    Log::debug("ads: interstitial");
    // Runs before the request returns. When the request came through AdsService, this is the
    // service's wrapper, which only queues the game's callback.
    if (closed) closed();
}
void LogAdsProvider::showRewardedVideo(std::function<void(bool)> completed) {
    Log::debug("ads: rewarded video (none available)");
    if (completed) completed(false);
}

// --- recording provider -------------------------------------------------------------------

void RecordingAdsProvider::initialize() { requests.push_back({"initialize"}); }
void RecordingAdsProvider::showBanner(BannerPosition position, BannerType type) {
    requests.push_back({"banner", position, type});
}
void RecordingAdsProvider::showInterstitial(std::function<void()> closed) {
    requests.push_back({"interstitial"});
    // Stored even when empty, so the list keeps one entry per request; closeInterstitials() skips
    // the empty ones.
    pendingClosed.push_back(std::move(closed));
}
void RecordingAdsProvider::showRewardedVideo(std::function<void(bool)> completed) {
    requests.push_back({"rewarded"});
    pendingRewards.push_back(std::move(completed));
}
int RecordingAdsProvider::count(const std::string& kind) const {
    int n = 0;
    for (const auto& r : requests) n += r.kind == kind;
    return n;
}
void RecordingAdsProvider::closeInterstitials() {
    // The list is moved out before anything runs, because a callback may request another
    // interstitial and grow pendingClosed during the loop. Such a request waits for the next call.
    auto pending = std::move(pendingClosed);
    pendingClosed.clear();
    for (auto& f : pending)
        if (f) f();
}
void RecordingAdsProvider::finishVideos(bool watched) {
    auto pending = std::move(pendingRewards);
    pendingRewards.clear();
    for (auto& f : pending)
        if (f) f(watched);
}

// --- the service --------------------------------------------------------------------------

void AdsService::setProvider(std::unique_ptr<AdsProvider> provider) {
    state().provider = std::move(provider);
    // Lets the next initialize() reach the new provider. The banner and the pacing time carry over
    // from the old one.
    state().initialized = false;
}

AdsProvider& AdsService::provider() {
    // Created on demand, so no caller needs a null check. The returned reference lasts until
    // setProvider() or reset() replaces the provider.
    if (!state().provider) state().provider = std::make_unique<LogAdsProvider>();
    return *state().provider;
}

void AdsService::initialize() {
    if (state().initialized) return;
    // Set before the call, so a provider that calls initialize() again from inside returns at
    // once.
    state().initialized = true;
    provider().initialize();
}

bool AdsService::initialized() { return state().initialized; }

void AdsService::showBanner(BannerPosition position, BannerType type) {
    state().banner = Banner{true, position, type};
    // The canvases lay out below (or above) the strip, so that it covers no HUD.
    Canvas::setSafeAreaSource("banner", [](Vec2 screen) {
        // Read at each query rather than captured, so a later banner request, or a reset() that
        // hides the banner, takes effect without registering a new source.
        const Banner& b = state().banner;
        Canvas::Insets i;
        if (!b.shown) return i;
        const float h = float(bannerHeight(b.type, int(screen.y)));
        (b.position == BannerPosition::Bottom ? i.bottom : i.top) = h;
        return i;
    });
    provider().showBanner(position, type);
}

const AdsService::Banner& AdsService::banner() { return state().banner; }

int AdsService::bannerHeight(BannerType type, int screenHeight) {
    const int perMille = type == BannerType::Adaptive ? 60 : 50; // of a 720-pixel-high screen
    // Adding 360, half of 720, rounds to the nearest pixel: a standard banner on an 800-pixel
    // screen gives 40360 / 720 = 56. Zero or negative heights give 1.
    return std::max(1, (perMille * std::max(0, screenHeight) + 360) / 720);
}

void AdsService::drawPlaceholderBanner(int screenWidth, int screenHeight) {
    const Banner& b = state().banner;
    if (!b.shown || !provider().drawsPlaceholderBanners() || screenWidth <= 0 || screenHeight <= 0) return;
    const float h = float(bannerHeight(b.type, screenHeight));
    const float y = b.position == BannerPosition::Bottom ? float(screenHeight) - h : 0.0f;
    ImmediateGui::rect(Vec2(0, y), Vec2(float(screenWidth), h), Color(0.12f, 0.12f, 0.14f, 0.92f));
    // A 2-pixel line on the edge that faces the game: the top edge of a bottom banner, the bottom
    // edge of a top one.
    ImmediateGui::rect(Vec2(0, b.position == BannerPosition::Bottom ? y : y + h - 2), Vec2(float(screenWidth), 2),
                       Color(1.0f, 0.84f, 0.31f, 1));
    const int font = std::max(8, int(h * 0.45f));
    const char* text = b.type == BannerType::Smart      ? "AD  (smart banner placeholder)"
                       : b.type == BannerType::Adaptive ? "AD  (adaptive banner placeholder)"
                                                        : "AD  (banner placeholder)";
    ImmediateGui::label(Vec2(h * 0.5f, y + (h - float(font)) * 0.5f), Vec2(float(screenWidth), h), text, font,
                        Color(0.85f, 0.85f, 0.85f, 1));
}

void AdsService::showBanner(int position, int type) {
    // Out-of-range editor values fall back to the defaults rather than to unnamed enums.
    const auto p = position == 1 ? BannerPosition::Bottom : BannerPosition::Top;
    const auto t = (type == 1 || type == 2) ? BannerType(type) : BannerType::Standard;
    showBanner(p, t);
}

void AdsService::showInterstitial(std::function<void()> closed) {
    State& s = state();
    const double now = s.clock();
    // With 30 s and a last showing at 100, a request at 129 is skipped and one at 130 goes
    // through. A skipped request leaves lastInterstitial alone, so repeated asking does not extend
    // the wait.
    if (now - s.lastInterstitial < s.interval) {
        Log::debug("ads: interstitial skipped (shown less than " + std::to_string(int(s.interval)) + " s ago)");
        if (closed) defer(std::move(closed));
        return;
    }
    // Stamped before the provider answers, so a request counts toward the pacing even if the
    // provider had nothing to show.
    s.lastInterstitial = now;
    // The provider may call back at once or much later; either way the game hears of it in a pump.
    auto fired = std::make_shared<bool>(false);
    // The flag is shared because std::function may be copied: each copy holds its own callback,
    // but all see the same flag.
    provider().showInterstitial([closed = std::move(closed), fired]() mutable {
        if (*fired) return; // a provider that reports twice must not run the game's callback twice
        *fired = true;
        if (closed) defer(std::move(closed));
    });
}

// Unlike interstitials, rewarded videos are not paced: every request reaches the provider.
void AdsService::showRewardedVideo(std::function<void(bool)> completed) {
    auto fired = std::make_shared<bool>(false);
    provider().showRewardedVideo([completed = std::move(completed), fired](bool watched) mutable {
        // The first report wins; a later one is ignored even if it carries a different result.
        if (*fired) return;
        *fired = true;
        if (completed) defer([completed = std::move(completed), watched] { completed(watched); });
    });
}

// Negative values become 0, which turns pacing off as long as the clock does not run backwards.
void AdsService::setInterstitialInterval(double seconds) { state().interval = seconds < 0 ? 0 : seconds; }
double AdsService::interstitialInterval() { return state().interval; }
void AdsService::setClock(std::function<double()> clock) { state().clock = clock ? std::move(clock) : steadySeconds; }

void AdsService::pump() {
    // Callbacks may request more ads; those wait for the next pump.
    auto due = std::move(state().due);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // start adding to it.
    state().due.clear();
    for (auto& f : due) Guard::run(nullptr, "ads callback", f);
}

void AdsService::reset() {
    State& s = state();
    s.provider.reset();
    s.clock = steadySeconds;
    s.interval = 30.0;
    s.lastInterstitial = -INFINITY;
    s.initialized = false;
    s.banner = Banner{};
    // Queued callbacks are dropped without running. Clearing last also drops any that a provider
    // reports while it is being destroyed above.
    s.due.clear();
}

} // namespace engine
