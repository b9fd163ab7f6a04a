/*
 * Turns the stored number 0, 1 or 2 into a renderer quality and hands it to the world's
 * RenderSystem. Reads go through current(), which yields 0 for an unusable value, so choose() and
 * next() deal with those three alone. apply() keeps the device's two flags, and next() passes them
 * back to it after each step.
 */
#include "menus/services/QualitySetting.h"

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"

using engine::SettingsStore;

namespace qualitysetting {

namespace {
bool g_offscreen = false; ///< as the app installed the renderer
bool g_highTier = true;
}

int current() {
    const auto type = SettingsStore::typeOf(kKey);
    if (type == SettingsStore::Type::None) return 0;
    const int v = SettingsStore::getInt(kKey, 0);
    if (type == SettingsStore::Type::Int && v >= 0 && v <= 2) return v;
    engine::Log::write(std::string("settings: ") + kKey + " " +
                       (type == SettingsStore::Type::Int ? std::to_string(v) : "(not a number)") +
                       " is not 0 (the device's), 1 (low) or 2 (high); the device's tier is used");
    return 0;
}

engine::RenderQuality choose(bool offscreen, bool highTier) {
    int v = current();
    if (v == 0) v = highTier ? 2 : 1;
    engine::RenderQuality quality = v == 2 ? engine::RenderQuality::high() : engine::RenderQuality::low();
    quality.governor = quality.governor && !offscreen;
    return quality;
}

void apply(engine::World& world, bool offscreen, bool highTier) {
    g_offscreen = offscreen;
    g_highTier = highTier;
    if (auto* render = world.system<engine::RenderSystem>()) render->setQuality(choose(offscreen, highTier));
}

int next(engine::World& world) {
    // From 2 the step wraps: (2 + 1) % 3 = 0. An unusable stored value counts as 0, so the step
    // overwrites it with 1.
    const int n = (current() + 1) % 3;
    SettingsStore::setInt(kKey, n);
    apply(world, g_offscreen, g_highTier);
    return n;
}

std::string label(int value) { return value == 1 ? "LOW" : value == 2 ? "HIGH" : "AUTO"; }

} // namespace qualitysetting
