#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetCache.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/WorldFixture.h"

namespace testsupport {

/// A fresh world per test whose RenderSystem draws into an offscreen window of Width x
/// Height pixels (SDL's offscreen driver, EGL, Mesa's software GL), one window per test
/// suite. Without a GL context on the machine every test of the suite is skipped. The asset
/// cache is emptied around each test, so meshes and skins a test puts there do not leak.
template <int Width, int Height>
class OffscreenFixture : public WorldFixture {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::EngineOptions o;
        o.offscreen = true;
        o.width = Width;
        o.height = Height;
        std::string error;
        window_ = engine::Window::open(o, error).release();
        if (!window_) std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        WorldFixture::SetUp();
        if (!window_) GTEST_SKIP() << "no offscreen GL context on this machine";
        engine::AssetCache::clear();
        world->addSystem(std::make_unique<engine::RenderSystem>(*window_));
        render = world->system<engine::RenderSystem>();
    }
    void TearDown() override {
        WorldFixture::TearDown();
        engine::AssetCache::clear();
    }
    /// Runs one frame and reads it into `pixels` (RGBA rows, top-down); false when there was
    /// no frame to read.
    bool drawFrame() {
        step(1);
        int w = 0, h = 0;
        return render->readFrame(pixels, w, h) && w == Width && h == Height;
    }
    /// One channel (0 red, 1 green, 2 blue) of pixel (x, y) from the top-left of `pixels`.
    int channel(int x, int y, int c) const { return pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4 + size_t(c)]; }

    static inline engine::Window* window_ = nullptr;
    engine::RenderSystem* render = nullptr;
    std::vector<uint8_t> pixels;
};

} // namespace testsupport
