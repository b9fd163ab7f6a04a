#pragma once
#include <string>

namespace engine {

/// How the app was started; handed to every backend's install function.
struct EngineOptions {
    bool headless = false;     ///< no window: null renderer, silent audio
    bool offscreen = false;    ///< renders without a window (SDL offscreen + EGL)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    int deviceMemoryMB = 0;    ///< 0: read from the system
    int graphicsMemoryMB = 0;  ///< 0: read from the driver or estimate
    std::string contentDir = "content";
    std::string dataDir;       ///< empty: the per-user data folder
};

} // namespace engine
