// Audio players, one-shots and point sounds on the silent device and on OpenAL's null
// driver: both keep the same playback clock, driven here by the fixture's hand clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sndfile.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Register.h"
#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Runs on the silent device. Playback time moves only when a test steps or simulates, so lengths
// can be checked without waiting.
class AudioTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        EngineOptions headless;
        headless.headless = true;
        installAudio(*world, headless);
    }
    // Each call makes a new object, so two players in a test are independent. The clip may be
    // null. The fields are set after the component is added to an active object, so a test that
    // needs playing on enable has to toggle the player or its object afterwards.
    AudioPlayer& player(std::shared_ptr<AudioClip> clip, bool playOnEnable = false) {
        auto& o = world->createObject("Speaker");
        auto& p = o.addComponent<AudioPlayer>();
        p.playOnEnable = playOnEnable;
        p.clip = std::move(clip);
        return p;
    }
};

TEST_F(AudioTest, RunsSilentWhenHeadless) { EXPECT_TRUE(Audio::silent()); }

// The two times bracket the expected end, length divided by pitch, with some slack for the size of
// a frame.
struct LengthCase {
    const char* name;
    float length;
    float pitch;
    bool loop;
    float stillPlayingAt; ///< seconds after play
    float endedAt;        ///< < 0: never ends
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }


class ClipLength : public AudioTest, public ::testing::WithParamInterface<LengthCase> {};

// Both times count from play, so the second simulate runs only the difference between them.
TEST_P(ClipLength, IsPlayingForTheClipsLengthOverPitch) {
    const LengthCase& c = GetParam();
    auto& p = player(AudioClip::silence(c.length));
    p.pitch = c.pitch;
    p.loop = c.loop;
    p.play();
    EXPECT_TRUE(p.isPlaying());
    simulate(c.stillPlayingAt);
    EXPECT_TRUE(p.isPlaying()) << "after " << c.stillPlayingAt << " s";
    if (c.endedAt >= 0) {
        simulate(c.endedAt - c.stillPlayingAt);
        EXPECT_FALSE(p.isPlaying()) << "after " << c.endedAt << " s";
        EXPECT_EQ(Audio::activeVoices(), 0) << "an ended voice is freed";
    }
}

// An octave up plays 1 s in 0.5 s, checked at 0.4 and 0.56. The slow case stretches 0.5 s to 1 s.
// The looping clip of 0.3 s has gone round more than six times by 2 s.
INSTANTIATE_TEST_SUITE_P(Audio, ClipLength,
                         ::testing::Values(LengthCase{"plain", 1.0f, 1.0f, false, 0.9f, 1.1f},
                                           LengthCase{"octaveUp", 1.0f, 2.0f, false, 0.4f, 0.56f},
                                           LengthCase{"slow", 0.5f, 0.5f, false, 0.9f, 1.1f},
                                           LengthCase{"looping", 0.3f, 1.0f, true, 2.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pitch and volume belong to the player, not to the voice, so neither stopping nor starting again
// may reset them. Three rounds would show a pitch that builds up from one play to the next.
TEST_F(AudioTest, PitchAndVolumePersistAcrossPlays) {
    auto& p = player(AudioClip::silence(1.0f));
    p.pitch = 2.0f;
    p.volume = 0.25f;
    for (int round = 0; round < 3; ++round) {
        p.play();
        simulate(0.2f);
        // Half a second of clip has gone by in 0.2 s at pitch 2 (0.4 s of clip).
        EXPECT_NEAR(p.time(), 0.4f, 0.03f) << "round " << round;
        p.stop();
        EXPECT_FALSE(p.isPlaying());
        EXPECT_FLOAT_EQ(p.pitch, 2.0f);
        EXPECT_FLOAT_EQ(p.volume, 0.25f);
    }
    // Restarting while it sounds begins again from the start.
    p.play();
    simulate(0.3f);
    // The second play comes 0.3 s into the sound; time is read with no step between, so it must be
    // back at zero at once.
    p.play();
    EXPECT_NEAR(p.time(), 0.0f, 1e-4f);
}

TEST_F(AudioTest, PitchChangedWhileSoundingKeepsThePlaceInTheClip) {
    auto& p = player(AudioClip::silence(2.0f));
    p.play();
    simulate(0.5f);
    p.pitch = 2.0f;
    step(); // the player hands the new pitch to its voice at the end of the frame
    // Taken after the frame that hands over the pitch, so the later check measures the new speed
    // alone: half a second at pitch 2 moves the clip on by one second.
    const float at = p.time();
    EXPECT_NEAR(at, 0.52f, 0.03f);
    simulate(0.5f);
    EXPECT_NEAR(p.time(), at + 1.0f, 0.05f);
}

// A one-shot gets a voice of its own beside the player's clip, which is why two voices are active.
// After another 0.5 s the 0.3 s one-shot is over and the clip stands at 1 s, as if nothing had
// been laid over it.
TEST_F(AudioTest, OneShotOnTopKeepsTheOwnSoundAndCountsAsPlaying) {
    auto& p = player(AudioClip::silence(2.0f));
    p.play();
    simulate(0.5f);
    p.playOneShot(AudioClip::silence(0.3f));
    EXPECT_EQ(Audio::activeVoices(), 2);
    simulate(0.5f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_NEAR(p.time(), 1.0f, 0.03f) << "the one-shot did not restart the clip";
    EXPECT_EQ(Audio::activeVoices(), 1) << "the one-shot has ended and been freed";

    // A one-shot alone keeps the player "playing" until it ends.
    p.stop();
    // One-shots take the player's pitch too. At 0.5 the 0.25 s sound lasts 0.5 s, so it is heard
    // at 0.4 s and over at 0.6 s.
    p.pitch = 0.5f;
    p.playOneShot(AudioClip::silence(0.25f));
    simulate(0.4f);
    EXPECT_TRUE(p.isPlaying()) << "0.25 s at half speed lasts 0.5 s";
    simulate(0.2f);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(AudioTest, StopEndsTheClipAndEveryOneShot) {
    auto& p = player(AudioClip::silence(2.0f));
    p.play();
    p.playOneShot(AudioClip::silence(2.0f));
    p.playOneShot(AudioClip::silence(2.0f));
    p.stop();
    EXPECT_FALSE(p.isPlaying());
    // The player answers as stopped straight away; the voice count is looked at after a frame has
    // passed.
    step();
    EXPECT_EQ(Audio::activeVoices(), 0);
}

TEST_F(AudioTest, EnablingPlaysTheClipAndDisablingStopsIt) {
    auto clip = AudioClip::silence(1.0f);
    auto& o = world->createObject("Panel");
    // The object is inactive while the component is added and filled in, so activating it is the
    // first moment at which the clip can start.
    o.setActive(false);
    auto& p = o.addComponent<AudioPlayer>();
    p.clip = clip;
    p.playOnEnable = true;
    EXPECT_FALSE(p.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(p.isPlaying());
    p.setEnabled(false);
    EXPECT_FALSE(p.isPlaying());
    p.play(); // a disabled player stays silent
    EXPECT_FALSE(p.isPlaying());
    p.setEnabled(true);
    EXPECT_TRUE(p.isPlaying());

    // The control case: the same toggle without playOnEnable must not start anything.
    auto& quiet = player(clip, /*playOnEnable=*/false);
    quiet.setEnabled(false);
    quiet.setEnabled(true);
    EXPECT_FALSE(quiet.isPlaying());
}

// The music gets 0.4 + 1.0 s of real time and ends during the pause. The effect is held at 0.4 s
// while the scale is 0, then needs the remaining 0.6 s and is over after 0.7 s more.
TEST_F(AudioTest, GameTimePausesOnlyPlayersThatAskForIt) {
    auto& music = player(AudioClip::silence(1.0f));
    auto& effect = player(AudioClip::silence(1.0f));
    effect.pausedByTimeScale = true;
    music.play();
    effect.play();
    simulate(0.4f);
    GameTimeScale::set(0);
    simulate(1.0f);
    EXPECT_FALSE(music.isPlaying()) << "sounds run on real time";
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_NEAR(effect.time(), 0.4f, 0.03f);
    GameTimeScale::set(1);
    simulate(0.7f);
    EXPECT_FALSE(effect.isPlaying());
}

// Two voices are expected from three calls, since the null clip takes none. Point sounds have no
// player to stop them, so they have to give up their voices when they end.
TEST_F(AudioTest, PointSoundsAreFreedWhenDone) {
    auto clip = AudioClip::silence(0.5f);
    Audio::playAtPoint(clip, Vec3(3, 0, 1));
    Audio::playAtPoint(clip, Vec3(-3, 0, 1), 0.5f);
    Audio::playAtPoint(nullptr, Vec3(0)); // nothing to play: nothing happens
    EXPECT_EQ(Audio::activeVoices(), 2);
    simulate(0.6f);
    EXPECT_EQ(Audio::activeVoices(), 0);
}

// Uses no fixture, so static state is reset by hand at both ends; the voices left here would
// otherwise reach the next test.
TEST(AudioWithoutSystem, EndedVoicesAreReusedEvenWithoutTheAudioSystem) {
    StaticState::resetAll();
    World world; // no installAudio: nothing sweeps voices each frame
    auto clip = AudioClip::silence(0.1f);
    auto& mixer = AudioMixer::get();
    VoiceId first = mixer.start(clip, {});
    // Each tick of 0.2 s outlasts the 0.1 s clip, so at every start the earlier sounds are already
    // over and their voices can be taken again.
    for (int i = 0; i < 500; ++i) {
        Audio::playAtPoint(clip, Vec3(0));
        world.tick(0.2f);
    }
    EXPECT_FALSE(mixer.playing(first));
    EXPECT_LE(Audio::activeVoices(), 1);
    VoiceId later = mixer.start(clip, {});
    // Over 500 voices have been started by now, so an index this low is possible only through
    // reuse.
    EXPECT_LT(later.index, 65u) << "voices are reused, not piled up";
    StaticState::resetAll();
}

// The camera type is local to the test, so the audio code can know it only by its registered name.
TEST_F(AudioTest, ListenerFollowsItsObjectOrTheFirstEnabledCamera) {
    struct Camera : GameComponent {};
    registerComponent<Camera>("Camera");
    auto& off = world->createObject("OffCamera");
    // Created first and placed elsewhere, so a search that ignored the enabled flag would report
    // (9, 9, 9).
    off.addComponent<Camera>().setEnabled(false);
    off.setPosition(Vec3(9, 9, 9));
    auto& cam = world->createObject("MainCamera");
    cam.addComponent<Camera>();
    cam.setPosition(Vec3(1, 2, 3));
    step();
    EXPECT_EQ(Audio::listenerPosition(), Vec3(1, 2, 3));

    auto& head = world->createObject("Head");
    head.setPosition(Vec3(-4, 0, 0));
    Audio::setListener(&head);
    step();
    EXPECT_EQ(Audio::listenerPosition(), Vec3(-4, 0, 0));
    // The listener's object is destroyed while still set. The camera moves before the next step,
    // so a remembered old camera position would also fail the check.
    world->destroyNow(head);
    cam.setPosition(Vec3(0, 5, 0));
    step();
    EXPECT_EQ(Audio::listenerPosition(), Vec3(0, 5, 0)) << "back to the camera once its object is gone";
}

// --- decoding -----------------------------------------------------------------------------

void writeWav(const std::filesystem::path& file, int frames, int rate) {
    // Writes a minimal mono 16-bit PCM file. Integers go out in the byte order of the machine, and
    // WAV wants little-endian, so this relies on a little-endian host.
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size of all that follows this field: 36 bytes of header plus two per frame, so 11025
    // frames give 22086.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(uint32_t(frames * 2));
    // A sawtooth with a period of 50 frames. Its peak is 49 * 300 = 14700, which fits in 16 bits.
    for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t((i % 50) * 300)));
}

// Gives each test a content root of its own on disk, so the files it writes are found by the cache
// under relative paths.
class ClipFiles : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The test name in the path keeps cases that run at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("formshift_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "audio");
        // The cache is static, so clips loaded under an earlier root must go before the root
        // changes.
        AssetCache::clear();
        AssetCache::setContentRoot(dir);
        registerAudioComponents();
    }
    void TearDown() override {
        // Cached clips are dropped before their directory is removed and the base fixture tears
        // down.
        AssetCache::clear();
        std::filesystem::remove_all(dir);
        AudioTest::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(ClipFiles, DecodesOnceAndSharesTheClip) {
    writeWav(dir / "audio/blip.wav", 11025, 22050);
    std::string err;
    auto a = AssetCache::load<AudioClip>("audio/blip.wav", err);
    ASSERT_TRUE(a) << err;
    EXPECT_NEAR(a->length(), 0.5f, 1e-4f);
    EXPECT_EQ(a->sampleRate(), 22050);
    EXPECT_EQ(a->channels(), 1);
    // Compares the shared pointers, so equal sound data in a second clip would not pass.
    EXPECT_EQ(AssetCache::load<AudioClip>("audio/blip.wav", err), a);
}

TEST_F(ClipFiles, DecodesOggVorbis) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const auto file = dir / "audio/tone.ogg";
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(f) << sf_strerror(nullptr);
    // Three quarters of a second, rounded down to 16537 samples.
    std::vector<short> tone(22050 * 3 / 4);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = short(8000 * std::sin(double(i) * 0.1));
    sf_writef_short(f, tone.data(), sf_count_t(tone.size()));
    // Closing finishes the file; it must happen before the load below reads it.
    sf_close(f);
    std::string err;
    auto clip = AssetCache::load<AudioClip>("audio/tone.ogg", err);
    ASSERT_TRUE(clip) << err;
    EXPECT_NEAR(clip->length(), 0.75f, 0.01f);
}

TEST_F(ClipFiles, UnreadableFilesFailWithOneReason) {
    { std::ofstream(dir / "audio/garbage.wav") << "not a sound at all"; }
    // One file exists with the wrong content and the other does not exist; both must give the same
    // reason, and the cache must refuse them as well as the direct load.
    for (const char* path : {"audio/garbage.wav", "audio/missing.ogg"}) {
        std::string err;
        EXPECT_FALSE(AudioClip::loadFile(dir / path, err)) << path;
        EXPECT_NE(err.find("cannot read sound"), std::string::npos) << err;
        EXPECT_FALSE(AssetCache::load<AudioClip>(path, err)) << path;
    }
    // A player with no clip stays silent.
    auto& p = player(nullptr);
    p.play();
    EXPECT_FALSE(p.isPlaying());
}

// --- a real OpenAL device (the null driver on build machines) ------------------------------

TEST_F(AudioTest, OpenAlDeviceKeepsTheSameClock) {
    // The last argument 0 keeps a driver already chosen in the environment. The variable has to be
    // set before the device is opened in the next line.
    setenv("ALSOFT_DRIVERS", "null", 0);
    installAudio(*world, EngineOptions{});
    if (Audio::silent()) GTEST_SKIP() << "no OpenAL device on this machine";
    auto& p = player(AudioClip::silence(0.5f));
    p.spatial = true;
    p.play();
    p.playOneShot(AudioClip::silence(0.2f));
    Audio::playAtPoint(AudioClip::silence(0.2f), Vec3(1, 0, 0));
    // After 0.3 s both 0.2 s sounds are over and the 0.5 s clip remains; after 0.6 s nothing does.
    // These are the results the silent device would give.
    simulate(0.3f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(Audio::activeVoices(), 1);
    simulate(0.3f);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(Audio::activeVoices(), 0);
    // Closing the device puts the mixer back to silent, so later tests in this process do not keep
    // using it.
    AudioMixer::get().closeDevice();
    EXPECT_TRUE(Audio::silent());
}

} // namespace
