#include <SDL.h>

#include "engine/core/EngineSystem.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Register.h"

#include "engine/platform/Window.h"
#define FORMSHIFT_INPUT_HAS_WINDOW 1

namespace engine {

namespace {
/// Takes the window's events and ends the input frame after everything else has read it.
class InputSystem : public EngineSystem {
public:
    InputSystem() {
#ifdef FORMSHIFT_INPUT_HAS_WINDOW
        if ((window_ = Window::current())) {
            listener_ = window_->addEventListener([](const SDL_Event& e) { Input::handleEvent(e); });
            Input::setScreenSize(window_->drawableWidth(), window_->drawableHeight());
            if (window_->width() > 0) Input::setPixelScale(float(window_->drawableWidth()) / float(window_->width()));
        }
#endif
    }
    ~InputSystem() override {
#ifdef FORMSHIFT_INPUT_HAS_WINDOW
        if (window_ && Window::current() == window_) window_->removeEventListener(listener_);
#endif
    }
    int order() const override { return 1000; }
    void endOfFrame(World&) override { Input::endFrame(); }

private:
#ifdef FORMSHIFT_INPUT_HAS_WINDOW
    Window* window_ = nullptr;
    int listener_ = 0;
#endif
};
} // namespace

void registerInputComponents() {
    static bool once = false;
    if (once) return;
    once = true;
    StaticState::onReset([] { Input::reset(); });
}

void installInput(World& world, const EngineOptions& options) {
    registerInputComponents();
    Input::setScreenSize(options.width, options.height);
    // A touch must not also arrive as a mouse click, nor the mouse as a touch.
    Input::configureSdlHints();
    if (!options.headless && SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    world.addSystem(std::make_unique<InputSystem>());
}

} // namespace engine
