#pragma once
// Header only: it needs the app's systems (formshift_app) and the content folder the test
// target names in FORMSHIFT_CONTENT_DIR.
#include <gtest/gtest.h>

#include <string>

#include "app/Systems.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/EngineOptions.h"
#include "engine/core/SettingsStore.h"
#include "tests/support/WorldFixture.h"

namespace testsupport {

/// A world as the app runs the shipped content: a fresh store, every engine and game folder
/// registered, the headless systems installed and the build list read. A test (or a
/// fixture's SetUp) sets what the store should hold first, then loads a scene with
/// loadShippedScene() (a failed load is a fatal failure).
class ShippedSceneFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::SettingsStore::reset();
        registerAllComponents();
        engine::EngineOptions options;
        options.headless = true;
        options.contentDir = FORMSHIFT_CONTENT_DIR;
        installAllSystems(*world, options);
        engine::AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        engine::SceneLoader::reset();
        ASSERT_TRUE(engine::SceneLoader::readBuildList());
    }
    void TearDown() override {
        engine::SceneLoader::reset();
        WorldFixture::TearDown();
        engine::SettingsStore::reset();
    }
    void loadShippedScene(const char* name) {
        std::string error;
        ASSERT_TRUE(engine::SceneLoader::loadNow(*world, name, error)) << error;
    }
};

} // namespace testsupport
