/*
 * Requests a banner for each scene that holds this component, while a static reference keeps the
 * first one as the survivor. Each creation initializes the service before asking for the banner.
 * Only the survivor draws the placeholder.
 */
#include "menus/AdsController_ShowBanner.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/kits/ads/AdsService.h"

using namespace engine;

GameStatic<Ref<AdsController_ShowBanner>> AdsController_ShowBanner::instance;

void AdsController_ShowBanner::describe(ClassBuilder<AdsController_ShowBanner>& c) {
    c.fields(FIELD(banner_position), FIELD(banner_type))
        .op(OP(ShowBanner));
}

void AdsController_ShowBanner::onCreate() {
    // With the reference still empty this component becomes the survivor; a later copy is
    // destroyed, yet its own position and type still reach the service below.
    if (instance && instance.get() != this) {
        world().destroy(object()); // at the end of the frame; the banner is still asked for
    } else {
        instance = Ref<AdsController_ShowBanner>(this);
        object().keepAcrossLoads();
    }
    AdsService::initialize();
    ShowBanner();
}

void AdsController_ShowBanner::ShowBanner() { AdsService::showBanner(banner_position, banner_type); }

void AdsController_ShowBanner::onImmediateGui() {
    if (instance.get() != this) return; // one strip, drawn by the survivor
    AdsService::drawPlaceholderBanner(Device::screenWidth(), Device::screenHeight());
}
