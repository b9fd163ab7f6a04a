#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EngineOptions.h"

namespace engine {

/// The device and application services: memory, screen, sleep, frame rate, network,
/// links and quitting.
class Device {
public:
    /// Total system memory in MB: --device-memory if given, else MemTotal of /proc/meminfo.
    static int systemMemoryMB();
    /// Graphics memory in MB: --graphics-memory if given; else what the GL driver reports
    /// (GL_NVX_gpu_memory_info, GL_ATI_meminfo) when a context is current; else an estimate
    /// of a quarter of system memory, at least 256 and at most 2048 MB (software and
    /// integrated GL share system memory and do not report it).
    static int graphicsMemoryMB();

    static int screenWidth();
    static int screenHeight();
    /// Resizes the window (or switches fullscreen) of the current GL context; headless it
    /// only records the size.
    static void setResolution(int width, int height, bool fullscreen);
    /// Whether the screen is used full screen (started with --fullscreen, as on a phone, or
    /// switched by setResolution).
    static bool fullscreen();
    /// The resolution class the game picked for this device (1280 x 720 or 800 x 480 for the
    /// menu), kept for quality choices without touching a desktop player's window. 0 x 0
    /// until set.
    static void setRenderTier(int width, int height);
    static int renderTierWidth();
    static int renderTierHeight();
    /// The sleep timeout: never = keep the screen on while the game runs.
    static void setSleepTimeout(bool never);
    static bool sleepDisabled();
    /// Frames per second the app's frame limiter aims at; 0 or less = unlimited.
    static void setTargetFrameRate(int fps);
    static int targetFrameRate();

    /// Whether the configured host accepts a TCP connection within 1.5 s, or the override.
    /// The check runs in the background every 10 s and the last answer is returned; only
    /// the first question for a host waits for its answer (at most 2 s).
    static bool networkReachable();
    static void setReachabilityHost(std::string host, int port);
    static void setNetworkOverride(std::optional<bool> reachable);

    /// Opens an http or https address in the desktop's browser (xdg-open, no shell, the
    /// address as one argument). Anything else is refused with a log line. Returns whether
    /// a launch was started.
    static bool openLink(std::string_view url);
    /// Whether openLink would accept this address.
    static bool linkAllowed(std::string_view url);
    /// Replaces the launcher (tests); empty restores xdg-open.
    static void setLinkLauncher(std::function<bool(const std::string&)> launcher);

    /// Asks the app to end after this frame.
    static void quit();
    static bool quitRequested();

    // --- wiring ----------------------------------------------------------------------------
    static void configure(const EngineOptions& options);
    /// The render side tells the current drawable size.
    static void setScreenSize(int width, int height);
    static void reset();
};

} // namespace engine
