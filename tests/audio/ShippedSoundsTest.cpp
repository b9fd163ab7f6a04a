// Every sound committed under content/audio/ decodes to a short mono 22050 Hz clip.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"

namespace {

TEST(ShippedSounds, EveryFileDecodesAsSmallMono) {
    const std::filesystem::path dir = std::filesystem::path(FORMSHIFT_CONTENT_DIR) / "audio";
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (ext != ".wav" && ext != ".ogg") continue;
        ++files;
        std::string err;
        auto clip = engine::AudioClip::loadFile(entry.path(), err);
        ASSERT_TRUE(clip) << err;
        EXPECT_EQ(clip->channels(), 1) << entry.path().filename();
        EXPECT_EQ(clip->sampleRate(), 22050) << entry.path().filename();
        EXPECT_GT(clip->length(), 0.0f) << entry.path().filename();
        EXPECT_LT(clip->length(), 30.0f) << entry.path().filename();
    }
    EXPECT_GT(files, 0) << "no sounds found in " << dir;
}

} // namespace
