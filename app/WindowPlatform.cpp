// The platform of a run with a window (or an offscreen surface): SDL events, the real
// clock, present and the frame limiter, pausing in the background, screenshots.
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Platform.h"
#include <SDL.h>
#include <stb/stb_image.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Window.h"
#include "engine/device/Device.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kIconFile = "textures/app_icon.png";

class WindowPlatform final : public Platform {
public:
    explicit WindowPlatform(std::unique_ptr<engine::Window> window) : window_(std::move(window)) {
        tellScreenSize();
        // F11 and Alt+Enter switch between the window and borderless full screen.
        window_->addEventListener([this](const SDL_Event& e) {
            if (e.type != SDL_KEYDOWN || e.key.repeat) return;
            const SDL_Scancode code = e.key.keysym.scancode;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (code == SDL_SCANCODE_F11 || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)))
                toggleFullscreen_ = true;
        });
    }

    bool processEvents(engine::World& world) override {
        auto seen = window_->pollEvents();
        if (seen.quit || quitRequested()) return false;
        if (toggleFullscreen_) {
            toggleFullscreen_ = false;
            window_->setSize(0, 0, !window_->fullscreen());
            tellScreenSize();
        }
        if (seen.resized) tellScreenSize();
        if (seen.lostFocus && !seen.gainedFocus) {
            // In the background the game stands still: nothing ticks until the app is back,
            // no sound plays, and the progress is on disk in case the system ends the app
            // meanwhile.
            engine::Log::write("app paused (background)");
            engine::SettingsStore::flushIfDirty();
            auto& mixer = engine::AudioMixer::get();
            if (!mixer.gamePaused()) {
                mixer.pauseGame();
                holdSince_ = mixer.pauseCount();
                heldInBackground_ = true;
            }
            while (true) {
                seen = window_->waitEvents(100);
                if (seen.quit || quitRequested()) return false;
                if (seen.resized) tellScreenSize();
                if (seen.gainedFocus) break;
                // Uncovered or resized while away: the last frame is shown again rather than
                // whatever the system left in the window.
                if (seen.exposed || seen.resized)
                    if (auto* rs = world.system<engine::RenderSystem>()) rs->present();
            }
            engine::Log::write("app resumed");
            last_ = Clock::now(); // the paused time is not game time
        }
        return true;
    }

    void endFrame(engine::World& world) override {
        // Back from the background: the first frame has run, and a mode in play has paused
        // itself (its panel holds the sounds now). Elsewhere (a menu) the sounds go on.
        if (heldInBackground_) {
            heldInBackground_ = false;
            auto& mixer = engine::AudioMixer::get();
            if (mixer.pauseCount() == holdSince_) mixer.resumeGame();
        }
        if (auto* rs = world.system<engine::RenderSystem>()) rs->present();
        else window_->swap();
        limitFrameRate();
    }

    bool screenshot(const std::string& file, std::string& error) override {
        engine::World* world = engine::World::current();
        auto* rs = world ? world->system<engine::RenderSystem>() : nullptr;
        if (!rs) {
            error = "no renderer";
            return false;
        }
        return rs->screenshot(file, error);
    }

    float realDelta() override {
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

private:
    static bool quitRequested() {
        return engine::Device::quitRequested();
    }

    void tellScreenSize() {
        engine::Device::setScreenSize(window_->drawableWidth(), window_->drawableHeight());
    }

    /// The limiter's target: the frame cap, else with vsync on a real window's refresh rate
    /// (some drivers, software GL among them, do not wait for it); 0 for none.
    int targetFrameRate() const {
        const int fps = engine::Device::targetFrameRate();
        if (fps > 0) return fps;
        return engine::Device::vsync() && !window_->offscreen() ? window_->refreshRate() : 0;
    }

    void limitFrameRate() {
        // The vsync setting reaches the swap interval when it changes (offscreen never waits).
        const bool vsync = engine::Device::vsync() && !window_->offscreen();
        if (vsync != vsyncApplied_) {
            window_->setSwapInterval(vsync ? 1 : 0);
            vsyncApplied_ = vsync;
        }
        const int fps = targetFrameRate();
        const auto now = Clock::now();
        if (fps <= 0) {
            nextFrame_ = now;
            return;
        }
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        nextFrame_ += period;
        // After a long frame start afresh instead of racing to catch up.
        if (nextFrame_ < now - period) nextFrame_ = now;
        if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
    }

    std::unique_ptr<engine::Window> window_;
    bool toggleFullscreen_ = false;
    bool vsyncApplied_ = true; ///< the window opens waiting for the refresh (offscreen: see limitFrameRate)
    bool heldInBackground_ = false; ///< the sounds were held while the app was away
    uint32_t holdSince_ = 0;
    Clock::time_point last_ = Clock::now();
    Clock::time_point nextFrame_ = Clock::now();
};

} // namespace

namespace {

/// The window's icon: the game's own (the packaging's 128 px icon, kept in the content). A
/// missing or broken picture is one log line; the window keeps the system's icon.
void setIcon(engine::Window& window, const std::string& contentDir) {
    const std::string file = (std::filesystem::path(contentDir) / kIconFile).string();
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0); // SDL's surfaces run top-down
    stbi_uc* rgba = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!rgba) {
        engine::Log::write("window icon " + file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        return;
    }
    window.setIcon(rgba, w, h);
    stbi_image_free(rgba);
}

} // namespace

std::unique_ptr<Platform> makeWindowPlatform(engine::World&, const engine::EngineOptions& options) {
    std::string error;
    auto window = engine::Window::open(options, error);
    if (!window) {
        engine::Log::write("no window (" + error + ")");
        return nullptr;
    }
    setIcon(*window, options.contentDir); // offscreen too: the same picture, read the same way
    return std::make_unique<WindowPlatform>(std::move(window));
}
