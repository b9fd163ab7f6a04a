#include <chrono>

#include "app/Platform.h"
#include "engine/device/Device.h"

namespace {

class HeadlessPlatform final : public Platform {
public:
    /// No events without a window; the game's own quit still ends the run.
    bool processEvents(engine::World&) override {
        return !engine::Device::quitRequested();
    }
    float realDelta() override {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<Platform> makeHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }
