// Every controller, clip and avatar committed under content/anim/ loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/Avatar.h"
#include "engine/anim/Register.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/model/Register.h"

namespace {

TEST(ShippedAnimation, EveryFileLoads) {
    const std::filesystem::path root = FORMSHIFT_CONTENT_DIR;
    engine::AssetCache::clear();
    engine::AssetCache::setContentRoot(root);
    engine::registerAnimComponents();
    engine::registerModelComponents(); // controllers that play a model's clips
    int files = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(root / "anim")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // Assets are loaded by their path below the content root, with forward slashes, so each
        // name starts with anim/.
        const std::string rel = entry.path().lexically_relative(root).generic_string();
        std::ifstream in(entry.path());
        // Exceptions are off, so broken JSON comes back as a discarded value; the ASSERT then ends
        // the walk, because the key checks below need a parsed document.
        const auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << rel;
        std::string err;
        // Top-level keys decide the asset type, bones before layers; a file with neither has to
        // load as a clip. EXPECT lets the walk go on after a failed load.
        if (j.contains("bones")) EXPECT_TRUE(engine::AssetCache::load<engine::Avatar>(rel, err)) << err;
        else if (j.contains("layers")) EXPECT_TRUE(engine::AssetCache::load<engine::AnimationControllerAsset>(rel, err)) << err;
        else EXPECT_TRUE(engine::AssetCache::load<engine::AnimationClip>(rel, err)) << err;
    }
    // Without this, a folder with no JSON files would pass with nothing checked.
    EXPECT_GT(files, 0);
    engine::AssetCache::clear();
}

} // namespace
