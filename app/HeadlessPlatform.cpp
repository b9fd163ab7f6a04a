#include <chrono>

#include "app/Platform.h"

namespace {

class HeadlessPlatform final : public Platform {
public:
    bool processEvents(engine::World&) override { return true; }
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
