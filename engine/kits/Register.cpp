#include "engine/kits/Register.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/World.h"
#include "engine/kits/ads/AdsService.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"

namespace engine {

namespace {
/// Delivers the advertising service's callbacks on the main thread, once per frame.
class AdsPumpSystem : public EngineSystem {
public:
    void frame(World&, float) override { AdsService::pump(); }
};
} // namespace

void registerKitsComponents() {
    registerComponent<MinimapController>("MinimapController");
    registerComponent<CharacterLocomotion>("CharacterLocomotion");
}

void installKits(World& world, const EngineOptions& options) {
    world.addSystem(std::make_unique<AdsPumpSystem>());
}

} // namespace engine
