/*
 * Reads, checks and applies the stored frame-rate choice. Both apply and next go through current,
 * so they work only with values listed in kChoices.
 */
#include "menus/services/FrameCap.h"

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/device/Device.h"

using engine::SettingsStore;

namespace framecap {

namespace {
constexpr int kChoices[] = {0, 30, 60, -1};
}

int current() {
    // An absent key is no error, so it gives vsync without a log line.
    if (SettingsStore::typeOf(kKey) == SettingsStore::Type::None) return 0;
    const int v = SettingsStore::getInt(kKey, 0);
    if (SettingsStore::typeOf(kKey) == SettingsStore::Type::Int)
        for (int c : kChoices)
            if (v == c) return v;
    engine::Log::write(std::string("settings: ") + kKey + " " +
                       (SettingsStore::typeOf(kKey) == SettingsStore::Type::Int ? std::to_string(v) : "(not a number)") +
                       " is not 0 (vsync), 30, 60 or -1 (unlimited); vsync is used");
    return 0;
}

void apply() {
    const int v = current();
    // At most one limit is on: 0 gives vsync with target -1, 30 gives no vsync with target 30, and
    // -1 gives neither.
    engine::Device::setVsync(v == 0);
    engine::Device::setTargetFrameRate(v > 0 ? v : -1);
}

int next() {
    const int v = current();
    // The search needs no end test because current returns only listed values.
    int i = 0;
    while (kChoices[i] != v) ++i;
    const int n = kChoices[(i + 1) % 4];
    SettingsStore::setInt(kKey, n);
    apply();
    return n;
}

std::string label(int value) {
    if (value == 0) return "VSYNC";
    if (value < 0) return "UNLIMITED";
    return std::to_string(value) + " FPS";
}

} // namespace framecap
