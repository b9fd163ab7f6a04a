#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {
Window* g_current = nullptr;
uint64_t g_generation = 0;

bool tryOpen(const EngineOptions& options, bool offscreen, SDL_Window*& window, SDL_GLContext& context, std::string& error) {
    // SDL picks its video driver while the subsystem starts, so the variable has to be set before
    // SDL_InitSubSystem.
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video driver: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when the window and context are created; set later, they would
    // not affect this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen && !offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A zero or negative width or height falls back on its own: 0 x 600 opens as 1280 x 600.
    const int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
    window = SDL_CreateWindow("Formshift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        error = std::string("window: ") + SDL_GetError();
        // Gives back the hold taken above. When it was the last one, the offscreen retry starts
        // the subsystem afresh and can take the other driver.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}
} // namespace

Window* Window::current() { return g_current; }
uint64_t Window::contextGeneration() { return g_generation; }

std::unique_ptr<Window> Window::open(const EngineOptions& options, std::string& error) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = options.offscreen;
    // A window that cannot be opened is an error for the caller to report: falling back to
    // an invisible surface would leave a player looking at nothing, as if the game hung.
    if (!tryOpen(options, offscreen, window, context, error)) return nullptr;
    // One more hold on the GL library for the life of the process: closing the last window
    // would otherwise unload the driver, and the next window (a test, a mode change) would
    // pay to load it again.
    static const bool glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLibraryHeld;
    std::unique_ptr<Window> w(new Window());
    w->window_ = window;
    w->context_ = context;
    w->offscreen_ = offscreen;
    w->fullscreen_ = options.fullscreen && !offscreen;
    ++g_generation;
    g_current = w.get();
    SDL_GL_MakeCurrent(window, context);
    // Offscreen frames are for reading back, not for a display to pace.
    SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
    // A real window is never made smaller than the small screen class the layout is made for.
    if (!offscreen) SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);
    SDL_DisableScreenSaver(); // the game keeps the screen on while it runs
    return w;
}

Window::~Window() {
    // A window opened after this one has already taken g_current, and must stay current when the
    // older one closes.
    if (g_current == this) g_current = nullptr;
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    // The video subsystem stays up until the process ends: shutting it down unloads the GL
    // driver, and a window opened later (tests, a resolution change) would load it again.
}

int Window::addEventListener(EventListener listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Window::removeEventListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

Window::EventSummary Window::handle(const SDL_Event& e, EventSummary s) {
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: s.quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: s.lostFocus = true; break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: s.gainedFocus = true; break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: s.resized = true; break;
        case SDL_WINDOWEVENT_EXPOSED: s.exposed = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: s.lostFocus = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: s.gainedFocus = true; break;
        case SDL_WINDOWEVENT_CLOSE: s.quit = true; break;
        default: break;
        }
        break;
    default: break;
    }
    // A copy, so a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l.second(e);
    return s;
}

Window::EventSummary Window::pollEvents() {
    EventSummary s;
    SDL_Event e;
    while (SDL_PollEvent(&e)) s = handle(e, s);
    return s;
}

Window::EventSummary Window::waitEvents(int ms) {
    EventSummary s;
    SDL_Event e;
    // The wait takes its event off the queue, so it is handled here; the drain below would not see
    // it again. On a timeout e is left unread.
    if (SDL_WaitEventTimeout(&e, ms)) s = handle(e, s);
    while (SDL_PollEvent(&e)) s = handle(e, s);
    return s;
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}
int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::setSize(int width, int height, bool fullscreen) {
    if (offscreen_) fullscreen = false;
    if (fullscreen != fullscreen_) {
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fullscreen_ = fullscreen;
    }
    // Size applies to windowed mode alone, and after leaving fullscreen. A zero or negative side
    // keeps the present size.
    if (!fullscreen && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
void Window::setSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void Window::setIcon(const uint8_t* rgba, int width, int height) {
    if (!window_ || !rgba || width <= 0 || height <= 0) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}
void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void Window::swap() { SDL_GL_SwapWindow(window_); }

std::string Window::glVersion() const {
    const GLubyte* v = glGetString(GL_VERSION);
    // glGetString returns null when no context is current, and a std::string must not be built
    // from null.
    return v ? reinterpret_cast<const char*>(v) : "";
}

} // namespace engine
