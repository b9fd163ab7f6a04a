#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineOptions.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

/// The SDL2 window and its OpenGL 3.3 core context. With options.offscreen it uses SDL's
/// offscreen video driver (EGL and Mesa's software GL, no display needed). The screen saver
/// is held off while it is open.
class Window {
public:
    /// Opens a window, or an offscreen surface; nullptr with `error` set when neither the
    /// video driver nor the GL context can be had.
    static std::unique_ptr<Window> open(const EngineOptions& options, std::string& error);
    /// The window open now, or nullptr (headless).
    static Window* current();
    /// Bumped each time a GL context is made: GL names from an older one are stale.
    static uint64_t contextGeneration();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Every SDL event goes to each listener in the order they were added (input, UI).
    using EventListener = std::function<void(const SDL_Event&)>;
    int addEventListener(EventListener listener);
    void removeEventListener(int id);

    /// What pollEvents saw.
    struct EventSummary {
        bool quit = false;
        bool resized = false;
        bool lostFocus = false;    ///< focus lost or going to the background
        bool gainedFocus = false;  ///< focus back or returned to the foreground
        bool exposed = false;      ///< part of the window came back into view: draw it again
    };
    /// Drains the SDL queue, hands every event to the listeners and reports what it saw.
    EventSummary pollEvents();
    /// Waits up to `ms` milliseconds for one event (a paused app sleeps here), then drains.
    EventSummary waitEvents(int ms);

    /// Window size in screen coordinates, and the drawable size in pixels (larger on high-DPI).
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    bool fullscreen() const { return fullscreen_; }
    bool offscreen() const { return offscreen_; }
    void setSize(int width, int height, bool fullscreen);
    void setTitle(const std::string& title);
    /// The smallest a real window can be made (the small screen class).
    static constexpr int kMinWidth = 800, kMinHeight = 480;
    /// 1 waits for the display's refresh, 0 does not.
    void setSwapInterval(int interval);
    /// The refresh rate of the display the window is on (Hz); 60 when SDL does not know.
    int refreshRate() const;
    /// The window's icon, from RGBA pixels (rows top first); nothing without a window.
    void setIcon(const uint8_t* rgba, int width, int height);

    void makeCurrent();
    void swap();
    SDL_Window* sdlWindow() const { return window_; }
    /// The GL version string of the context.
    std::string glVersion() const;

private:
    Window() = default;
    EventSummary handle(const SDL_Event& e, EventSummary s);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool fullscreen_ = false;
    int nextListener_ = 1;
    std::vector<std::pair<int, EventListener>> listeners_;
};

} // namespace engine
