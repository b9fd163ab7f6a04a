#include "engine/device/Device.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"

#include "engine/platform/Window.h"

namespace engine {

namespace {

struct State {
    int memoryOverride = 0;
    int graphicsOverride = 0;
    int graphicsFromDriver = -1; // -1: not asked yet, 0: driver does not tell
    int screenW = 1280, screenH = 720;
    bool fullscreen = false;
    int tierW = 0, tierH = 0;
    bool sleepDisabled = false;
    int targetFps = -1;
    bool vsync = true;
    bool quit = false;
    std::string host = "example.com";
    int port = 80;
    std::optional<bool> networkOverride;
    Device::NetworkState networkAnswer = Device::NetworkState::Unknown; // for the current host
    std::chrono::steady_clock::time_point networkCheckedAt;
    // The check in flight: its thread writes the answer here (0 running, 1 yes, 2 no) and
    // holds its own share, so that the game never waits for it, not even to drop it.
    std::shared_ptr<std::atomic<int>> networkPending;
    std::function<bool(const std::string&, int)> probe;
    std::function<bool(const std::string&)> launcher;
};

// Built on first use, so no static initialisation order matters. Nothing locks it; the background
// check gets copies of host and port instead of reading it.
State& st() {
    static State s;
    return s;
}

// SDL reads the system's memory the way each platform reports it (/proc/meminfo here).
int readMemTotalMB() { return std::max(0, SDL_GetSystemRAM()); }

// Asks the current GL context's driver; 0 when it does not say.
int driverGraphicsMB() {
    // Kept apart from 0 so that the caller does not cache an answer given before a context exists.
    if (!SDL_GL_GetCurrentContext()) return -1;
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(0x9048 /* GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX */, &kb);
        if (kb > 0) return kb / 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        GLint info[4] = {0, 0, 0, 0};
        glGetIntegerv(0x87FC /* GL_TEXTURE_FREE_MEMORY_ATI */, info);
        // The first of the four values is used, and it is free memory, not the total as in the
        // branch above.
        if (info[0] > 0) return info[0] / 1024;
    }
    return 0;
}

// One TCP connect with a timeout; no data is sent.
bool connectWithin(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) return false;
    bool ok = false;
    // Tries the resolved addresses in turn until one accepts. The timeout applies to each address,
    // and the name lookup before it is not covered.
    for (addrinfo* a = res; a && !ok; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int r = connect(fd, a->ai_addr, a->ai_addrlen);
        if (r == 0) ok = true;
        else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, timeoutMs) == 1) {
                // A socket becomes writable when the connect fails as well as when it succeeds, so
                // the pending error decides.
                int err = 0;
                socklen_t len = sizeof err;
                ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        close(fd);
    }
    freeaddrinfo(res);
    return ok;
}

// SDL hands the address to the desktop's opener (xdg-open here) as one argument, in a process
// of its own, with no shell: linkAllowed() has already kept it to http and https.
bool systemOpen(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

} // namespace

int Device::systemMemoryMB() {
    if (st().memoryOverride > 0) return st().memoryOverride;
    static const int total = readMemTotalMB();
    return total;
}

int Device::graphicsMemoryMB() {
    auto& s = st();
    if (s.graphicsOverride > 0) return s.graphicsOverride;
    // An answer of 0 is cached too, so a driver that does not tell is asked only once.
    if (s.graphicsFromDriver < 0) {
        const int v = driverGraphicsMB();
        if (v >= 0) s.graphicsFromDriver = v; // ask again later when there was no context yet
    }
    if (s.graphicsFromDriver > 0) return s.graphicsFromDriver;
    // Estimate from a quarter of system memory: 16000 MB gives 4000, cut to 2048; 800 MB gives
    // 200, raised to 256. Unknown system memory (0) also ends at 256.
    return std::clamp(systemMemoryMB() / 4, 256, 2048);
}

int Device::screenWidth() { return st().screenW; }
int Device::screenHeight() { return st().screenH; }

void Device::setResolution(int width, int height, bool fullscreen) {
    if (width <= 0 || height <= 0) {
        Log::write("Device: resolution " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    auto& s = st();
    s.fullscreen = fullscreen;
    if (Window* w = Window::current()) {
        w->setSize(width, height, fullscreen);
        // The size is read back because the drawable may differ from the size asked for.
        s.screenW = w->drawableWidth();
        s.screenH = w->drawableHeight();
        return;
    }
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
        // Desktop fullscreen keeps the desktop's mode, so the requested size is applied only when
        // windowed.
        SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullscreen) SDL_SetWindowSize(w, width, height);
        int dw = width, dh = height;
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        s.screenW = dw;
        s.screenH = dh;
        return;
    }
    // Without a window the request itself becomes the reported size.
    s.screenW = width;
    s.screenH = height;
}

bool Device::fullscreen() { return st().fullscreen; }

void Device::setRenderTier(int width, int height) {
    if (width <= 0 || height <= 0) return;
    st().tierW = width;
    st().tierH = height;
}
int Device::renderTierWidth() { return st().tierW; }
int Device::renderTierHeight() { return st().tierH; }

void Device::setSleepTimeout(bool never) {
    st().sleepDisabled = never;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (never) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}
bool Device::sleepDisabled() { return st().sleepDisabled; }

void Device::setTargetFrameRate(int fps) {
    st().targetFps = fps; // the app's frame limiter reads it here
}
int Device::targetFrameRate() { return st().targetFps; }
void Device::setVsync(bool on) { st().vsync = on; }
bool Device::vsync() { return st().vsync; }

Device::NetworkState Device::networkState() {
    using namespace std::chrono;
    auto& s = st();
    if (s.networkOverride) return *s.networkOverride ? NetworkState::Reachable : NetworkState::Unreachable;
    // A finished background check hands over its answer.
    if (s.networkPending && s.networkPending->load() != 0) {
        s.networkAnswer = s.networkPending->load() == 1 ? NetworkState::Reachable : NetworkState::Unreachable;
        s.networkCheckedAt = steady_clock::now();
        s.networkPending.reset();
    }
    if (!s.networkPending &&
        (s.networkAnswer == NetworkState::Unknown || steady_clock::now() - s.networkCheckedAt > seconds(10))) {
        // Name lookup and connect run off the game thread, and the frame never waits for
        // them: a flaky network or a slow name server must not stall the game.
        auto answer = std::make_shared<std::atomic<int>>(0);
        auto probe = s.probe ? s.probe : [](const std::string& host, int port) { return connectWithin(host, port, 1500); };
        std::thread([answer, probe, host = s.host, port = s.port] { answer->store(probe(host, port) ? 1 : 2); }).detach();
        s.networkPending = std::move(answer);
    }
    return s.networkAnswer;
}

bool Device::networkReachable() { return networkState() == NetworkState::Reachable; }

void Device::setReachabilityHost(std::string host, int port) {
    auto& s = st();
    if (host == s.host && port == s.port) return; // the answer so far still holds
    s.networkPending.reset(); // an answer about the old host is of no use; its thread ends alone
    s.host = std::move(host);
    s.port = port;
    s.networkAnswer = NetworkState::Unknown;
}

bool Device::setReachabilityHost(std::string_view hostAndPort) {
    const size_t colon = hostAndPort.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view digits = hostAndPort.substr(colon + 1);
    int port = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) return false;
    setReachabilityHost(std::string(hostAndPort.substr(0, colon)), port);
    return true;
}

void Device::setNetworkOverride(std::optional<bool> reachable) { st().networkOverride = reachable; }

void Device::setReachabilityProbe(std::function<bool(const std::string& host, int port)> probe) {
    st().probe = std::move(probe);
    st().networkPending.reset();
    st().networkAnswer = NetworkState::Unknown;
}

// Accepts http and https in any letter case, followed by a host. Only the first eight characters
// are lowered, enough for the longer scheme.
bool Device::linkAllowed(std::string_view url) {
    std::string lowerUrl(url.substr(0, 8));
    for (char& c : lowerUrl) c = char(std::tolower(static_cast<unsigned char>(c)));
    size_t rest = 0;
    if (lowerUrl.rfind("https://", 0) == 0) rest = 8;
    else if (lowerUrl.rfind("http://", 0) == 0) rest = 7;
    else return false;
    if (url.size() <= rest) return false;           // no host
    if (url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char c : url)                               // no spaces or control characters
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Device::openLink(std::string_view url) {
    if (!linkAllowed(url)) {
        std::string shown(url.substr(0, 200));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        Log::write("Device: link refused (only http and https addresses open): " + shown);
        return false;
    }
    const std::string u(url);
    auto& s = st();
    const bool ok = s.launcher ? s.launcher(u) : systemOpen(u);
    if (!ok) Log::write("Device: could not open " + u);
    return ok;
}

void Device::setLinkLauncher(std::function<bool(const std::string&)> launcher) { st().launcher = std::move(launcher); }

void Device::quit() {
    st().quit = true;
    // The event wakes a loop that listens to SDL; without the event system only the flag tells of
    // the quit.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}
bool Device::quitRequested() { return st().quit; }

void Device::configure(const EngineOptions& o) {
    auto& s = st();
    // Negative options become 0, which means no override.
    s.memoryOverride = std::max(0, o.deviceMemoryMB);
    s.graphicsOverride = std::max(0, o.graphicsMemoryMB);
    s.screenW = o.width;
    s.screenH = o.height;
    s.fullscreen = o.fullscreen;
}

void Device::setScreenSize(int w, int h) {
    // Sizes of zero or less are ignored and the last good size stays.
    if (w > 0 && h > 0) {
        st().screenW = w;
        st().screenH = h;
    }
}

void Device::reset() {
    auto launcher = std::move(st().launcher);
    st() = State{};
    st().launcher = std::move(launcher);
}

} // namespace engine
