#include "menus/MenuRules.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace menurules {

Resolution screenTier(int systemMemoryMB, int graphicsMemoryMB) {
    if (systemMemoryMB >= 2048 && graphicsMemoryMB >= 512) return {1280, 720};
    return {800, 480};
}

void applyScreenTier() {
    using engine::Device;
    const Resolution r = screenTier(Device::systemMemoryMB(), Device::graphicsMemoryMB());
    Device::setRenderTier(r.width, r.height);
    // Throwing a desktop player's window into full screen at every menu visit is what no
    // one wants; a full-screen run is a phone-like one and takes the resolution whole.
    if (Device::fullscreen()) Device::setResolution(r.width, r.height, true);
}

int seasonThreshold(int season) {
    if (season <= 0) return 0;
    return season * kLevelsPerSeason + 1;
}

int seasonOf(int level) { return std::clamp((level - 1) / kLevelsPerSeason, 0, kSeasonCount - 1); }

} // namespace menurules
