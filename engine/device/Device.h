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
    /// Whether a window waits for the display's refresh (on by default). With it on and no
    /// target frame rate, a real window's limiter holds the display's rate too, for the
    /// drivers that do not wait (a software renderer); offscreen never waits.
    static void setVsync(bool on);
    static bool vsync();

    /// What the last finished check said: whether the configured host accepts a TCP
    /// connection within 1.5 s.
    enum class NetworkState { Unknown, Reachable, Unreachable };
    /// Never waits: asks in the background (when no check runs and the last answer is older
    /// than 10 s, or there is none) and returns the last answer, Unknown until the first
    /// for this host arrives on a later frame. The override, when set, answers at once.
    static NetworkState networkState();
    /// networkState() is Reachable (false while the answer is still coming).
    static bool networkReachable();
    /// The host the checks ask; does not wait either (an answer about the old host is dropped).
    static void setReachabilityHost(std::string host, int port);
    /// Reads "host:port" (a setting); false, with nothing changed, for anything else.
    static bool setReachabilityHost(std::string_view hostAndPort);
    static void setNetworkOverride(std::optional<bool> reachable);
    /// Replaces the connection check, run off the game thread (tests); empty restores TCP.
    static void setReachabilityProbe(std::function<bool(const std::string& host, int port)> probe);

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
