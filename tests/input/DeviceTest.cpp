/*
 * Exercises Device through its static calls: which links reach the launcher, the memory figures,
 * the background reachability check, and the resolution, frame rate and quit settings. Device and
 * Log keep their state between tests, so the fixture resets Device on both sides of each test and
 * swaps the link launcher for one that records what it is given. The network tests set a host
 * first and then poll until the state leaves Unknown, one against a loopback socket it opens
 * itself, the other against a probe it holds up with a promise.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

using engine::Device;
using engine::Log;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::reset();
        Log::setEcho(false);
        // Tests search the log with Log::contains, so a line left by an earlier test could satisfy
        // them.
        Log::clear();
        Device::setLinkLauncher([this](const std::string& url) {
            launched.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The launcher captured this fixture, so it must be gone before the fixture is destroyed.
        Device::setLinkLauncher({});
        Device::reset();
        Log::setEcho(true);
    }
    std::vector<std::string> launched;
};

struct LinkCase {
    const char* url;
    bool allowed;
};

// GoogleTest prints a failing parameter with this operator, which it finds only because it shares
// LinkCase's namespace.
std::ostream& operator<<(std::ostream& os, const LinkCase& c) { return os << (c.allowed ? "allowed " : "refused ") << c.url; }

class LinkPolicy : public DeviceTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkPolicy, OnlyWebAddressesOpen) {
    const auto& c = GetParam();
    EXPECT_EQ(Device::openLink(c.url), c.allowed) << c.url;
    if (c.allowed) {
        // An ASSERT, because the next line would index an empty vector.
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0], c.url); // passed through unchanged, as one argument
    } else {
        EXPECT_TRUE(launched.empty());
        EXPECT_TRUE(Log::contains("link refused")) << c.url;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LinkPolicy,
                         ::testing::Values(LinkCase{"https://play.example.com/store?id=1&ref=menu", true},
                                           LinkCase{"http://example.com", true},
                                           LinkCase{"HTTPS://EXAMPLE.COM/", true},
                                           LinkCase{"file:///etc/passwd", false},
                                           LinkCase{"javascript:alert(1)", false},
                                           LinkCase{"mailto:someone@example.com", false},
                                           LinkCase{"https://", false},
                                           LinkCase{"https:///path", false},
                                           LinkCase{"https://example.com/a b", false},
                                           LinkCase{"https://example.com/\n--help", false},
                                           LinkCase{"-https://example.com", false},
                                           LinkCase{"", false}));

TEST_F(DeviceTest, MemoryOverridesWinOverTheSystem) {
    EXPECT_GT(Device::systemMemoryMB(), 0); // read from /proc/meminfo
    const int estimate = Device::graphicsMemoryMB(); // no GL context here: the estimate
    EXPECT_GE(estimate, 256);
    EXPECT_LE(estimate, 2048);
    engine::EngineOptions o;
    o.deviceMemoryMB = 512;
    o.graphicsMemoryMB = 128;
    Device::configure(o);
    EXPECT_EQ(Device::systemMemoryMB(), 512);
    EXPECT_EQ(Device::graphicsMemoryMB(), 128);
}

/// Asks until the background check has answered (a generous bound, not a timing goal).
Device::NetworkState answer() {
    // 1000 tries 5 ms apart give up after about 5 s, and the Unknown returned then fails the
    // caller's comparison instead of hanging the run.
    for (int i = 0; i < 1000; ++i) {
        const auto s = Device::networkState();
        if (s != Device::NetworkState::Unknown) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Device::NetworkState::Unknown;
}

TEST_F(DeviceTest, ReachabilityIsARealConnectionCheck) {
    // a listening socket on the loopback is reachable; the same port once closed is not
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the kernel picks a free one, which getsockname reads back
    // below.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Listening is enough: the kernel completes the handshake without an accept.
    ASSERT_EQ(listen(fd, 1), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);

    Device::setReachabilityHost("127.0.0.1", port);
    EXPECT_EQ(answer(), Device::NetworkState::Reachable);
    EXPECT_TRUE(Device::networkReachable());
    close(fd);
    Device::setReachabilityHost("localhost", port); // another host: asked again
    EXPECT_EQ(answer(), Device::NetworkState::Unreachable);
    EXPECT_FALSE(Device::networkReachable());

    // The override wins over the Unreachable answer just obtained, and nullopt removes it again.
    Device::setNetworkOverride(true);
    EXPECT_TRUE(Device::networkReachable());
    Device::setNetworkOverride(std::nullopt);
}

// The frame never waits for the network: while the check hangs (a slow name server, a
// dropped packet) the question returns at once with what is known, and the answer comes on a
// later call.
TEST_F(DeviceTest, TheNetworkCheckNeverHoldsTheCaller) {
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    // Shared with the probe, which runs on another thread, so the counter lives as long as either
    // side needs it.
    auto asked = std::make_shared<std::atomic<int>>(0);
    Device::setReachabilityProbe([open, asked](const std::string& host, int port) {
        EXPECT_EQ(host, "status.formshift.test");
        EXPECT_EQ(port, 443);
        ++*asked;
        open.wait();
        return true;
    });
    ASSERT_TRUE(Device::setReachabilityHost("status.formshift.test:443"));
    // The gate opens only after this loop, so a call that waited for the probe would never return.
    for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(Device::networkState(), Device::NetworkState::Unknown);
    EXPECT_FALSE(Device::networkReachable());
    gate->set_value();
    EXPECT_EQ(answer(), Device::NetworkState::Reachable);
    EXPECT_EQ(asked->load(), 1) << "one check at a time";

    // In turn: no port, no host, an empty port, a port below 1, one above 65535, and digits
    // followed by a letter.
    for (const char* bad : {"status.formshift.test", ":443", "host:", "host:0", "host:65536", "host:44x"})
        EXPECT_FALSE(Device::setReachabilityHost(std::string_view(bad))) << bad;
    EXPECT_TRUE(Device::networkReachable()) << "a refused setting keeps the host and its answer";
}

TEST_F(DeviceTest, ResolutionAndFrameRateHeadless) {
    Device::setResolution(1920, 1080, false);
    EXPECT_EQ(Device::screenWidth(), 1920);
    EXPECT_EQ(Device::screenHeight(), 1080);
    Device::setResolution(0, -5, false);
    EXPECT_EQ(Device::screenWidth(), 1920);
    EXPECT_TRUE(Log::contains("resolution 0x-5 refused"));
    Device::setTargetFrameRate(30);
    EXPECT_EQ(Device::targetFrameRate(), 30);
    EXPECT_FALSE(Device::quitRequested());
    // Only records the request; the process runs on.
    Device::quit();
    EXPECT_TRUE(Device::quitRequested());
}

} // namespace
