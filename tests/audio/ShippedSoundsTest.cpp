// Every sound the content names (scenes and templates) exists, decodes, and sits at the
// game's one loudness: no clip jumps out of the mix, none is lost under it, none clips.
// The measure is the generators' own (tools/music/mix.py): the RMS of the loudest 300 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/AudioClip.h"

namespace {

const std::filesystem::path kContent = FORMSHIFT_CONTENT_DIR;

/// Every "....wav" / "....ogg" string in the scenes and templates.
std::set<std::string> namedClips() {
    std::set<std::string> out;
    for (const char* folder : {"scenes", "templates"})
        for (auto& e : std::filesystem::recursive_directory_iterator(kContent / folder)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            // Each quoted run ending in ".wav" or ".ogg", read by hand: std::regex recurses per
            // character and overflows the stack on the scene's long arrays of numbers.
            auto endsWith = [](const std::string& t, const char* tail) {
                const size_t n = std::char_traits<char>::length(tail);
                return t.size() > n && t.compare(t.size() - n, n, tail) == 0;
            };
            for (size_t i = s.find('"'); i != std::string::npos;) {
                const size_t j = s.find('"', i + 1);
                if (j == std::string::npos) break;
                const std::string quoted = s.substr(i + 1, j - i - 1);
                if (endsWith(quoted, ".wav") || endsWith(quoted, ".ogg")) {
                    out.insert(quoted);
                    i = s.find('"', j + 1);
                } else {
                    i = j;
                }
            }
        }
    return out;
}

struct Level {
    double loudness; ///< dBFS, loudest 300 ms
    double peak;     ///< dBFS
};

Level measure(const engine::AudioClip& clip) {
    const auto& s = clip.samples();
    const size_t ch = size_t(clip.channels());
    const size_t frames = s.size() / ch;
    std::vector<double> power(frames);
    double peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        double p = 0;
        for (size_t c = 0; c < ch; ++c) {
            const double v = s[i * ch + c] / 32768.0;
            p += v * v;
            peak = std::max(peak, std::abs(v));
        }
        power[i] = p / double(ch);
    }
    const size_t n = std::max<size_t>(1, size_t(0.3 * clip.sampleRate()));
    double best = 0, sum = 0;
    for (size_t i = 0; i < frames; ++i) {
        sum += power[i];
        if (i >= n) sum -= power[i - n];
        if (i + 1 >= std::min(n, frames)) best = std::max(best, sum / double(std::min(n, frames)));
    }
    auto db = [](double v, double scale) { return scale * std::log10(std::max(v, 1e-12)); };
    return {db(best, 10.0), db(peak, 20.0)};
}

constexpr double kTarget = -16.0;      ///< dBFS: every main clip
constexpr double kLoudest = kTarget + 2.0;
constexpr double kQuietest = kTarget - 18.0; ///< the softest layer (a footstep) stays audible
constexpr double kCeiling = -0.5;      ///< dBFS

TEST(ShippedSounds, EveryNamedClipExistsDecodesAndKeepsTheLoudness) {
    const auto clips = namedClips();
    ASSERT_GT(clips.size(), 10u) << "no clips found under " << kContent;
    for (const std::string& name : clips) {
        SCOPED_TRACE(name);
        const auto file = kContent / name;
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << "named in the content but missing";
        std::string err;
        auto clip = engine::AudioClip::loadFile(file, err);
        ASSERT_TRUE(clip) << err;
        ASSERT_GT(clip->frames(), 0);
        ASSERT_EQ(clip->samples().size(), size_t(clip->frames()) * size_t(clip->channels())) << "decodes whole";
        const Level l = measure(*clip);
        EXPECT_LE(l.loudness, kLoudest) << "jumps out of the mix";
        EXPECT_GE(l.loudness, kQuietest) << "lost under the mix";
        EXPECT_LE(l.peak, kCeiling) << "clips";
    }
}

TEST(ShippedSounds, TheMusicAndEffectSetsAreComplete) {
    // Other parts of the game name these files; they must all be there and decode.
    std::vector<std::string> names;
    for (const char* m : {"menu", "race", "success", "failure", "race_win", "race_loss"}) names.push_back(std::string("music/") + m + ".ogg");
    for (int s = 1; s <= 4; ++s)
        for (const char* mood : {"calm", "tense"}) names.push_back("music/season" + std::to_string(s) + "_" + mood + ".ogg");
    for (const char* e : {"bullet_shot", "bullet_reload", "rocket_shot", "rocket_reload", "cannon_shot",
                          "explosion_medium", "explosion_large", "impact_metal", "impact_ground", "coin",
                          "health", "token", "transform_whoosh", "transform_clank", "ui_click", "footstep_1", "robot_step_1", "horn", "engine_car", "engine_rickshaw",
                          "engine_tank", "tank_tracks", "turbine"})
        names.push_back(std::string("sfx/") + e + ".wav");
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        std::string err;
        auto clip = engine::AudioClip::loadFile(kContent / "audio" / n, err);
        ASSERT_TRUE(clip) << err;
        const Level l = measure(*clip);
        EXPECT_LE(l.loudness, kLoudest);
        EXPECT_GE(l.loudness, kQuietest);
        EXPECT_LE(l.peak, kCeiling);
    }
}

TEST(ShippedSounds, LoopsEndWhereTheyBegin) {
    // A click at the loop point is a jump between the last and the first sample far larger
    // than the clip's own steps.
    for (const char* n : {"music/menu.ogg", "music/race.ogg", "music/season1_calm.ogg", "music/season4_tense.ogg",
                          "sfx/engine_car.wav", "sfx/engine_tank.wav", "sfx/tank_tracks.wav", "sfx/turbine.wav"}) {
        SCOPED_TRACE(n);
        std::string err;
        auto clip = engine::AudioClip::loadFile(kContent / "audio" / n, err);
        ASSERT_TRUE(clip) << err;
        const auto& s = clip->samples();
        const size_t ch = size_t(clip->channels());
        std::vector<int> steps;
        for (size_t i = ch; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - ch]));
        std::nth_element(steps.begin(), steps.begin() + ptrdiff_t(steps.size() * 99 / 100), steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        for (size_t c = 0; c < ch; ++c)
            EXPECT_LE(std::abs(s[c] - s[s.size() - ch + c]), std::max(p99, 64)) << "channel " << c;
    }
}

TEST(ShippedSounds, EveryFileDecodesAsSmallMono) {
    // The base set in content/audio/ itself (the music and effect sets have folders of their own).
    const std::filesystem::path dir = kContent / "audio";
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
