#include <SDL.h>

#include "engine/core/EngineSystem.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Register.h"

namespace engine {

namespace {
/// Ends the input frame after everything else has read it.
class InputSystem : public EngineSystem {
public:
    int order() const override { return 1000; }
    void endOfFrame(World&) override { Input::endFrame(); }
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
    if (!options.headless && SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    world.addSystem(std::make_unique<InputSystem>());
}

} // namespace engine
