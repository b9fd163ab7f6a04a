// Long clips are streamed from their files, never decoded whole; loop points are kept to
// the sample; loading only reads headers.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Register.h"
#include "engine/core/AssetCache.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

/// A mono WAV whose sample i is i % 30000, so every sample says where it came from.
std::filesystem::path writeRamp(const std::filesystem::path& file, int frames, const char* comment = nullptr) {
    SF_INFO info{};
    // At 1000 samples a second one frame is one millisecond: 5000 frames last 5 s, and
    // loopstart=1000 lies at 1.0 s. The times in the tests below rest on this rate.
    info.samplerate = 1000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so need a
    // void function.
    EXPECT_TRUE(f) << sf_strerror(nullptr);
    // The comment text is where a clip's loop points come from. It is set before the first sample
    // is written, so that it can go into the header.
    if (comment) sf_set_string(f, SF_STR_COMMENT, comment);
    std::vector<short> ramp(static_cast<size_t>(frames));
    // The modulo keeps values inside a short, whose largest is 32767. No file here is longer than
    // 8000 frames, so in practice a sample's value is its frame number.
    for (int i = 0; i < frames; ++i) ramp[size_t(i)] = short(i % 30000);
    sf_writef_short(f, ramp.data(), frames);
    // Closing completes the file on disk, so it must come before the path is handed to a loader.
    sf_close(f);
    return file;
}

// Gives each test a temporary directory named after itself, so that tests which write the same
// file name, such as short.wav, do not meet each other's files.
class StreamTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("formshift_stream_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A parameterised test's name has a slash in it, as in ".../none", so the path can be two
        // levels deep. create_directories makes both; create_directory would fail on the missing
        // parent.
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        WorldFixture::TearDown();
    }
    // Reports a failed load with the loader's message but still returns the null pointer; a caller
    // that must not go on asserts on the result itself.
    std::shared_ptr<AudioClip> load(const std::filesystem::path& file) {
        std::string err;
        auto clip = AudioClip::loadFile(file, err);
        EXPECT_TRUE(clip) << err;
        return clip;
    }
    std::filesystem::path dir;
};

// One row of the loop point table. A null comment means that the file is written without one.
struct LoopCase {
    const char* name;
    const char* comment;
    int64_t start, end; ///< expected loop points of a 5000-frame clip
};
// gtest finds this by its name and prints the case's name in a failure instead of the struct's raw
// bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
class LoopPoints : public StreamTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopPoints, ComeFromTheCommentOrCoverTheWholeClip) {
    const LoopCase& c = GetParam();
    auto clip = load(writeRamp(dir / "ramp.wav", 5000, c.comment));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->loopStart(), c.start);
    EXPECT_EQ(clip->loopEnd(), c.end);
    EXPECT_TRUE(clip->streamed()) << "5 s is long: streamed";
}
// A bad pair is dropped as a whole, never repaired. "negative" would give 0 to 100 if the start
// were clamped, and "backwards" 1000 to 4000 if the ends were swapped; both must fall back to the
// whole clip, 0 to 5000.
INSTANTIATE_TEST_SUITE_P(Stream, LoopPoints,
                         ::testing::Values(LoopCase{"none", nullptr, 0, 5000},
                                           LoopCase{"named", "loopstart=1000 loopend=4000", 1000, 4000},
                                           LoopCase{"amongOtherWords", "made by tools loopstart=10 loopend=20 ok", 10, 20},
                                           LoopCase{"backwards", "loopstart=4000 loopend=1000", 0, 5000},
                                           LoopCase{"pastTheEnd", "loopstart=0 loopend=9000", 0, 5000},
                                           LoopCase{"negative", "loopstart=-5 loopend=100", 0, 5000},
                                           LoopCase{"garbage", "loopstart=x loopend=y", 0, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamTest, ALoopingStreamJumpsFromLoopEndToLoopStartExactly) {
    auto clip = load(writeRamp(dir / "intro_loop.wav", 5000, "loopstart=1000 loopend=4000"));
    AudioStream stream(clip, true);
    ASSERT_TRUE(stream.ok());
    // Read in odd-sized pieces across three wraps: every sample follows the one before, except
    // at each wrap, where loop end - 1 is followed by loop start.
    std::vector<short> got;
    // 777 divides neither the 4000 frames before the first wrap nor the 3000 of each later round,
    // so wraps fall inside a read. The sixth read covers samples 3885 to 4661 and must cross from
    // 3999 to 1000 partway.
    std::vector<int16_t> piece(777);
    // Twelve reads give 9324 samples, so a thirteenth is made and the total is 10101, just enough
    // to include the third wrap at 10000.
    while (got.size() < 10000) {
        const size_t n = stream.read(piece.data(), piece.size());
        ASSERT_EQ(n, piece.size()) << "a looping stream never runs out";
        got.insert(got.end(), piece.begin(), piece.end());
    }
    int wraps = 0;
    for (size_t i = 1; i < got.size(); ++i) {
        // The ramp climbs by one per frame, so any other step is a jump; a lost or repeated sample
        // would show up here as surely as a wrap.
        if (got[i] == got[i - 1] + 1) continue;
        EXPECT_EQ(got[i - 1], 3999) << "at " << i;
        EXPECT_EQ(got[i], 1000) << "at " << i;
        ++wraps;
    }
    EXPECT_EQ(got[0], 0) << "the intro plays once";
    EXPECT_EQ(wraps, 3) << "at 4000, 7000 and 10000 of 10101 samples";
}

TEST_F(StreamTest, AStreamThatDoesNotLoopEndsAtTheClipsEnd) {
    auto clip = load(writeRamp(dir / "line.wav", 4000, "loopstart=1000 loopend=2000"));
    AudioStream stream(clip, false);
    // From frame 3500 of 4000 there are 500 left, so a request for 1000 comes back short. The seek
    // also lands past the loop end of 2000, which must not pull a one-shot back.
    stream.seek(3500);
    std::vector<int16_t> out(1000);
    EXPECT_EQ(stream.read(out.data(), out.size()), 500u) << "loop points do not apply to a one-shot";
    EXPECT_EQ(out[499], 3999);
    // The end is lasting: a further read gives 0 and does not start over.
    EXPECT_EQ(stream.read(out.data(), out.size()), 0u);
    AudioStream gone(AudioClip::silence(1.0f), false); // made in code: no file to stream
    EXPECT_FALSE(gone.ok());
    EXPECT_EQ(gone.read(out.data(), out.size()), 0u);
}

TEST_F(StreamTest, TheClockKeepsTheIntroOnceAndThenTheLoop) {
    EngineOptions headless;
    headless.headless = true;
    // Headless, so the voice's time comes from the simulated steps and not from a device.
    installAudio(*world, headless);
    auto clip = load(writeRamp(dir / "music.wav", 5000, "loopstart=1000 loopend=4000"));
    VoiceSettings s;
    s.loop = true;
    s.bus = AudioBus::Music;
    VoiceId v = AudioMixer::get().start(clip, s);
    simulate(3.5f);
    EXPECT_NEAR(AudioMixer::get().time(v), 3.5f, 0.03f);
    // The loop runs from 1.0 s to 4.0 s, so 4.5 s played is 1.0 + 0.5 = 1.5 s in the clip. A clock
    // that wrapped only at the clip's end of 5 s would still say 4.5.
    simulate(1.0f); // 4.5 s: 0.5 s past the loop end
    EXPECT_NEAR(AudioMixer::get().time(v), 1.5f, 0.03f);
    simulate(3.0f); // once more round the 3 s loop
    EXPECT_NEAR(AudioMixer::get().time(v), 1.5f, 0.03f);
}

TEST_F(StreamTest, LoadingReadsHeadersOnlyAndHeadlessRunsNeverDecode) {
    EngineOptions headless;
    headless.headless = true;
    installAudio(*world, headless);
    writeRamp(dir / "short.wav", 500);
    writeRamp(dir / "long.wav", 8000);
    // Emptied first so that both names are read from this test's directory and not answered by a
    // clip already in the cache.
    AssetCache::clear();
    AssetCache::setContentRoot(dir);
    // The count belongs to the class and not to one clip, so other tests may have raised it; only
    // the difference from here on means anything.
    const int before = AudioClip::wholeDecodes();
    std::string err;
    auto shortClip = AssetCache::load<AudioClip>("short.wav", err);
    auto longClip = AssetCache::load<AudioClip>("long.wav", err);
    ASSERT_TRUE(shortClip && longClip) << err;
    EXPECT_NEAR(longClip->length(), 8.0f, 1e-4f) << "the length comes from the header";
    VoiceSettings s;
    // Both clips are played, the short one as well, because playing is what might tempt the mixer
    // to decode.
    AudioMixer::get().start(shortClip, s);
    AudioMixer::get().start(longClip, s);
    simulate(0.2f);
    EXPECT_FALSE(shortClip->decoded());
    EXPECT_FALSE(longClip->decoded());
    EXPECT_EQ(AudioClip::wholeDecodes(), before);
    // Asked for, a clip decodes once, whole.
    EXPECT_EQ(shortClip->samples().size(), 500u);
    // samples() is called a second time here, yet the count below rises by one only: the decoded
    // samples are kept with the clip.
    EXPECT_EQ(shortClip->samples()[499], 499);
    EXPECT_EQ(AudioClip::wholeDecodes(), before + 1);
    // Keeps clips whose files are about to be deleted from staying in the cache for a later test.
    AssetCache::clear();
}

TEST_F(StreamTest, OnADeviceLongClipsStreamAndShortOnesDecodeOffTheMainThread) {
    // OpenAL Soft reads this variable when it picks a driver, so it must be set before the mixer
    // is installed. The null driver needs no sound hardware; the final 0 leaves a driver chosen
    // outside the test in force.
    setenv("ALSOFT_DRIVERS", "null", 0);
    installAudio(*world, EngineOptions{});
    auto& mixer = AudioMixer::get();
    if (mixer.silent()) GTEST_SKIP() << "no OpenAL device on this machine";
    writeRamp(dir / "short.wav", 500);
    writeRamp(dir / "long.wav", 8000, "loopstart=2000 loopend=7000");
    AssetCache::clear();
    AssetCache::setContentRoot(dir);
    std::string err;
    auto shortClip = AssetCache::load<AudioClip>("short.wav", err);
    auto longClip = AssetCache::load<AudioClip>("long.wav", err);
    ASSERT_TRUE(shortClip && longClip) << err;
    // Waits for the worker's queue, so the check below does not race with the decoding. No voice
    // has been started yet, so the loading alone must have asked for it.
    mixer.worker().sync();
    EXPECT_TRUE(shortClip->decoded()) << "the worker decoded it before any play";
    VoiceSettings s;
    s.loop = true;
    s.bus = AudioBus::Music;
    VoiceId music = mixer.start(longClip, s);
    VoiceId blip = mixer.start(shortClip, {});
    // A device plays in real time, which simulate() does not advance, hence a true sleep. 300 ms
    // is shorter than the short clip's 500 ms, so the blip must still be playing afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mixer.worker().sync();
    step();
    EXPECT_TRUE(mixer.audible(music));
    EXPECT_TRUE(mixer.playing(blip));
    EXPECT_FALSE(longClip->decoded()) << "a streamed clip is never decoded whole";
    mixer.stop(music);
    // Lets the worker finish with the stopped stream before the cache is cleared and TearDown
    // deletes the file it was reading.
    mixer.worker().sync();
    AssetCache::clear();
}

} // namespace
