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
    /// F1 opens the developer inspector and its console: always in a developer build, only
    /// with --inspector in a packaged one (a player should not fall into a console).
#ifdef FORMSHIFT_PACKAGED
    bool inspector = false;
#else
    bool inspector = true;
#endif
};

} // namespace engine
