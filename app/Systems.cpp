#include "app/Systems.h"

#include "app/EngineCommands.h"
#include "app/WorldCommands.h"
#include "combat/Register.h"
#include "engine/anim/Register.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Register.h"
#include "engine/content/Register.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Register.h"
#include "engine/input/Register.h"
#include "engine/kits/Register.h"
#include "engine/model/Register.h"
#include "engine/physics/Register.h"
#include "engine/render/Register.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Register.h"
#include "forms/Register.h"
#include "level/Register.h"
#include "menus/MenuRules.h"
#include "menus/services/QualitySetting.h"
#include "menus/Register.h"
#include "menus/services/ProgressKeys.h"
#include "menus/services/Register.h"
#include "minigame/Register.h"

void registerAllComponents() {
    // Engine classes first: game classes may name an engine class as their base.
    engine::registerContentComponents();
    engine::registerPhysicsComponents();
    engine::registerRenderComponents();
    engine::registerUiComponents();
    engine::registerInputComponents();
    engine::registerAudioComponents();
    engine::registerAnimComponents();
    engine::registerModelComponents();
    engine::registerDeviceComponents();
    engine::registerKitsComponents();
    registerServicesComponents();
    registerMenusComponents();
    registerCombatComponents();
    registerFormsComponents();
    registerLevelComponents();
    registerMinigameComponents();
    // The input backend's console commands (axis, key).
    registerEngineConsoleCommands();
    // The world's: where, expect-near, print.
    registerWorldConsoleCommands();
}

void installAllSystems(engine::World& world, const engine::EngineOptions& options) {
    engine::installContent(world, options);
    engine::installPhysics(world, options);
    engine::installRender(world, options);
    engine::installUi(world, options);
    engine::installInput(world, options);
    engine::installAudio(world, options);
    // The settings' two volume sliders set whole buses: every music player, every effect
    // and spoken line, not only the players a settings panel names.
    engine::AudioMixer::get().followSetting(engine::AudioBus::Music, progress::music.name);
    engine::AudioMixer::get().followSetting(engine::AudioBus::Effects, progress::sound.name);
    engine::AudioMixer::get().followSetting(engine::AudioBus::Speech, progress::sound.name);
    engine::AudioMixer::get().followSetting(engine::AudioBus::Ambience, progress::sound.name);
    engine::installAnim(world, options);
    engine::installDevice(world, options);
    engine::installKits(world, options);
    // The renderer's quality by the device's tier, the same rule as the menu's resolution:
    // the low tier draws the 3D view smaller with a cheaper shadow map. On a screen the
    // frame-time governor holds 60 fps; offscreen frames (pictures, checks) stay alike.
    // The player's QUALITY setting (menus/services/QualitySetting) can hold either instead.
    const menurules::Resolution tier = menurules::screenTier(engine::Device::systemMemoryMB(), engine::Device::graphicsMemoryMB());
    qualitysetting::apply(world, options.offscreen, tier.width >= 1280);
}
