/*
 * Hands the engine options to Device::configure; the world parameter stays unused.
 */
#include "engine/device/Register.h"

#include "engine/device/Device.h"

namespace engine {

void registerDeviceComponents() {}

void installDevice(World&, const EngineOptions& options) { Device::configure(options); }

} // namespace engine
