/*
 * Holds the one set of clock values shared by the whole program, and guards changes to the time
 * scale.
 */
#include "engine/core/GameTime.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

float GameTime::scale_ = 1.0f;
float GameTime::frameTime_ = 0.0f;
float GameTime::unscaledFrameTime_ = 0.0f;
double GameTime::time_ = 0.0;
double GameTime::realTime_ = 0.0;
uint64_t GameTime::frameCount_ = 0;

void GameTime::setScale(float s) {
    // NaN compares false with 0, hence the separate finite test; a refused value leaves the old
    // scale standing.
    if (!std::isfinite(s) || s < 0.0f) {
        Log::write("GameTimeScale: refused " + std::to_string(s) + ", kept " + std::to_string(scale_));
        return;
    }
    scale_ = s;
}

void GameTime::reset() {
    scale_ = 1.0f;
    frameTime_ = unscaledFrameTime_ = 0.0f;
    time_ = realTime_ = 0.0;
    frameCount_ = 0;
}

} // namespace engine
