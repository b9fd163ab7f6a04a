#include "menus/AdsController_ShowBanner.h"

#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/kits/ads/AdsService.h"

using namespace engine;

Ref<AdsController_ShowBanner> AdsController_ShowBanner::instance;

namespace {
const bool registered = [] {
    StaticState::onReset([] { AdsController_ShowBanner::instance.reset(); });
    return true;
}();
} // namespace

void AdsController_ShowBanner::describe(ClassBuilder<AdsController_ShowBanner>& c) {
    c.field("banner_position", &AdsController_ShowBanner::banner_position)
        .field("banner_type", &AdsController_ShowBanner::banner_type)
        .op("ShowBanner", &AdsController_ShowBanner::ShowBanner);
}

void AdsController_ShowBanner::onCreate() {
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
