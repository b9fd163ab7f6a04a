#pragma once
#include <string>

#include "engine/render/RenderSystem.h"

namespace engine {
class World;
}

/// The renderer's quality setting, kept in the store as "quality": 0 follows the device's
/// tier (the default: the 1280 x 720 tier draws at full scale with the filtered 1024² shadow
/// map, the 800 x 480 tier smaller with a cheaper map), 1 is the low quality, 2 the high one,
/// whatever the device. Any other stored value is one log line and the device's tier is used.
namespace qualitysetting {

inline constexpr const char* kKey = "quality";

/// The stored setting, checked.
int current();
/// The renderer's quality for the stored setting on such a device.
engine::RenderQuality choose(bool offscreen, bool highTier);
/// Puts the setting into effect on the world's renderer (nothing without one). `highTier`:
/// the device is of the 1280 x 720 tier (the menu's rule); the frame-time governor stays off
/// offscreen, so that pictures and checks draw alike.
void apply(engine::World& world, bool offscreen, bool highTier);
/// The next setting in the order AUTO, LOW, HIGH: stored and applied (with the device as the
/// last apply() had it).
int next(engine::World& world);
/// How the settings show it: "AUTO", "LOW", "HIGH".
std::string label(int value);

} // namespace qualitysetting
