// Which folders exist is decided by the build: app/CMakeLists.txt defines
// FORMSHIFT_HAS_<TARGET> for every library it links, and FORMSHIFT_INSTALL_<TARGET> when the
// folder's Register.h offers an install function.
#include "app/Systems.h"

#include "app/EngineCommands.h"

#include "engine/core/World.h"

#ifdef FORMSHIFT_HAS_ENGINE_CONTENT
#include "engine/content/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_PHYSICS
#include "engine/physics/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_RENDER
#include "engine/render/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_UI
#include "engine/ui/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_INPUT
#include "engine/input/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_AUDIO
#include "engine/audio/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_ANIM
#include "engine/anim/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_DEVICE
#include "engine/device/Register.h"
#endif
#ifdef FORMSHIFT_HAS_ENGINE_KITS
#include "engine/kits/Register.h"
#endif
#ifdef FORMSHIFT_HAS_GAME_MENUS
#include "menus/Register.h"
#endif
#ifdef FORMSHIFT_HAS_GAME_COMBAT
#include "combat/Register.h"
#endif
#ifdef FORMSHIFT_HAS_GAME_FORMS
#include "forms/Register.h"
#endif
#ifdef FORMSHIFT_HAS_GAME_LEVEL
#include "level/Register.h"
#endif
#ifdef FORMSHIFT_HAS_GAME_MINIGAME
#include "minigame/Register.h"
#endif

void registerAllComponents() {
    // Engine classes first: game classes may name an engine class as their base.
#ifdef FORMSHIFT_HAS_ENGINE_CONTENT
    engine::registerContentComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_PHYSICS
    engine::registerPhysicsComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_RENDER
    engine::registerRenderComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_UI
    engine::registerUiComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_INPUT
    engine::registerInputComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_AUDIO
    engine::registerAudioComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_ANIM
    engine::registerAnimComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_DEVICE
    engine::registerDeviceComponents();
#endif
#ifdef FORMSHIFT_HAS_ENGINE_KITS
    engine::registerKitsComponents();
#endif
#ifdef FORMSHIFT_HAS_GAME_MENUS
    registerMenusComponents();
#endif
#ifdef FORMSHIFT_HAS_GAME_COMBAT
    registerCombatComponents();
#endif
#ifdef FORMSHIFT_HAS_GAME_FORMS
    registerFormsComponents();
#endif
#ifdef FORMSHIFT_HAS_GAME_LEVEL
    registerLevelComponents();
#endif
#ifdef FORMSHIFT_HAS_GAME_MINIGAME
    registerMinigameComponents();
#endif
    // The input backend's console commands (axis, key).
    registerEngineConsoleCommands();
}

void installAllSystems(engine::World& world, const engine::EngineOptions& options) {
#ifdef FORMSHIFT_INSTALL_ENGINE_CONTENT
    engine::installContent(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_PHYSICS
    engine::installPhysics(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_RENDER
    engine::installRender(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_UI
    engine::installUi(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_INPUT
    engine::installInput(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_AUDIO
    engine::installAudio(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_ANIM
    engine::installAnim(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_DEVICE
    engine::installDevice(world, options);
#endif
#ifdef FORMSHIFT_INSTALL_ENGINE_KITS
    engine::installKits(world, options);
#endif
    (void)world;
    (void)options;
}
