#pragma once
#include <memory>
#include <string>

#include "engine/core/EngineOptions.h"

namespace engine {
class World;
}

/// What the frame loop needs from the machine it runs on: events, the real clock, the end
/// of a frame (present, frame limiter) and screenshots. The headless platform has no window;
/// the window platform (app/WindowPlatform.cpp) opens one, or renders offscreen.
class Platform {
public:
    virtual ~Platform() = default;
    /// Pumps the event queue; false when a quit was requested (window closed, SIGINT).
    virtual bool processEvents(engine::World&) = 0;
    /// Present/swap and the frame limiter.
    virtual void endFrame(engine::World&) {}
    /// Writes the last rendered frame to `file` (PNG); false with `error` set otherwise.
    virtual bool screenshot(const std::string& file, std::string& error) {
        error = "no renderer";
        return false;
    }
    /// Real seconds since the previous call (the first call: since the platform was made).
    virtual float realDelta() = 0;
};

/// No window, no renderer: events are never pending, the clock is the steady clock.
std::unique_ptr<Platform> makeHeadlessPlatform();
/// A window (or an offscreen surface with options.offscreen); nullptr when none can be had.
std::unique_ptr<Platform> makeWindowPlatform(engine::World&, const engine::EngineOptions&);
