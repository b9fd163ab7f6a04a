/*
 * Opens one offscreen window for the whole process and builds a repeatable level that draws into
 * it. LevelScene's constructor dereferences the result of sharedWindow(), so a caller must first
 * check that it is not null. The constructor adds the render system, then the camera, sun and fog
 * settings, then the materials and finally the objects that use them. Colours and placement come
 * from one generator with a fixed seed, so the same arguments give the same level on each run.
 */
#pragma once
// The render benchmark's level: 2,000 renderers over a 200 m square under the software GL at
// 1280 x 720 (LP_NUM_THREADS=2 unless set). Shared by the benchmarks that draw in it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/platform/Window.h"

namespace bench {

using namespace engine;

inline Window* sharedWindow() {
    // Initialised on the first call only, and a failure is kept too: later calls return null again
    // without a retry or a second message.
    static std::unique_ptr<Window> window = [] {
        // The environment has to be set before the window opens, since SDL picks its driver then.
        // The last argument decides who wins: 1 overrides the user's video driver, 0 leaves an
        // LP_NUM_THREADS that is already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LP_NUM_THREADS", "2", 0);
        EngineOptions o;
        o.offscreen = true;
        o.width = 1280;
        o.height = 720;
        std::string error;
        auto w = Window::open(o, error);
        if (!w) std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
        return w;
    }();
    return window.get();
}

/// 2,000 renderers over a 200 m square: buildings, props, pickups in a dozen materials, a
/// ground plane, sun with shadows and fog. `overhead` looks down on all of it; otherwise
/// the camera stands in the street and culling removes what is behind it.
struct LevelScene {
    World world;
    // Owned by world; only a shortcut for callers.
    RenderSystem* render = nullptr;

    LevelScene(bool overhead, bool shadows, int materials, int objects = 2000) {
        world.addSystem(std::make_unique<RenderSystem>(*sharedWindow()));
        render = world.system<RenderSystem>();
        auto& cam = world.createObject("Camera");
        if (overhead) {
            cam.setPosition({0, 170, -150});
            cam.lookAt(Vec3(0, 0, 0));
        } else {
            cam.setPosition({0, 2, -60});
            cam.setEulerAngles({8, 0, 0});
        }
        // Far enough for both views: from the overhead camera the farthest corner where things are
        // placed, (100, 0, 100), is about 318 m away.
        cam.addComponent<Camera>().farClip = 400;
        auto& sun = world.createObject("Sun");
        sun.setEulerAngles({50, -30, 0});
        auto& light = sun.addComponent<Light>();
        light.shadows = shadows;
        auto& settings = world.createObject("Settings").addComponent<RenderSettings>();
        settings.fog = true;
        settings.fogStart = 40;
        settings.fogEnd = 220;

        std::vector<std::shared_ptr<Material>> mats;
        auto checker = std::make_shared<Texture>(64, 64, Color(1, 1, 1, 1));
        // Squares of 8 pixels, grey where the sum of the square's column and row is odd: pixel (8,
        // 0) gives 1 and turns grey, (8, 8) gives 2 and stays white.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x / 8 + y / 8) % 2) checker->setPixel(x, y, Color(0.4f, 0.4f, 0.45f, 1));
        // The materials draw from this generator before the objects do, three values each. Going
        // from 12 to 40 materials therefore also moves and resizes the things, not just their
        // colours.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < materials; ++i) {
            auto m = std::make_shared<Material>();
            m->color = Color(0.3f + 0.7f * u(rng), 0.3f + 0.7f * u(rng), 0.3f + 0.7f * u(rng), 1);
            if (i % 3 == 0) m->setTexture("_MainTex", checker);
            mats.push_back(m);
        }
        // An empty level still has its camera, sun and fog settings, but not even the ground.
        if (objects == 0) return;
        auto& ground = world.createObject("Ground");
        ground.setLocalScale({20, 1, 20});
        ground.addComponent<MeshRenderer>().mesh = "plane";
        const char* meshes[] = {"box", "box", "box", "sphere", "cylinder", "capsule", "cone", "wedge"};
        // The ground counts as one of the objects, hence the minus one: 2000 means the ground and
        // 1999 things.
        for (int i = 0; i < objects - 1; ++i) {
            auto& o = world.createObject("Thing");
            const char* mesh = meshes[i % 8];
            // Only boxes vary in height, from 1 to 7 m, and only they draw a random value for it.
            // Placing the centre at h / 2 stands a box on the ground.
            const float h = mesh == std::string("box") ? 1 + 6 * u(rng) : 1;
            o.setPosition({u(rng) * 200 - 100, h / 2, u(rng) * 200 - 100});
            o.setEulerAngles({0, u(rng) * 360, 0});
            o.setLocalScale({1 + u(rng) * 2, h, 1 + u(rng) * 2});
            auto& r = o.addComponent<MeshRenderer>();
            r.mesh = mesh;
            // Hands the materials out in turn. There must be at least one when objects is above 1,
            // or this would divide by zero.
            r.material = mats[size_t(i) % mats.size()];
        }
    }
};


} // namespace bench
