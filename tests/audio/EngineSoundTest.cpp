// An engine's loop follows the throttle: pitch from revolutions, volume from revolutions and
// load, gliding, with a dip at a gear change.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/EngineSound.h"
#include "engine/audio/Register.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Puts one car with an engine sound into a headless world. The clip is silence because the tests
// look at the pitch and volume handed to the mixer, never at samples.
class EngineSoundTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        EngineOptions headless;
        headless.headless = true;
        installAudio(*world, headless);
        auto& car = world->createObject("Car");
        sound = &car.addComponent<EngineSound>();
        sound->clip = AudioClip::silence(2.0f);
        // With these two ends the pitch is 0.7 + 1.2 * rpm, so half revolutions give 1.3.
        sound->idlePitch = 0.7f;
        sound->maxPitch = 1.9f;
        // One frame lets the component start its voice, so a test finds it running.
        step();
    }
    EngineSound* sound = nullptr;
};

// Inputs and the values expected once the glide has settled, not those of the first frame.
struct RevCase {
    const char* name;
    float rpm, load;
    float pitch, volume;
};
void PrintTo(const RevCase& c, std::ostream* os) { *os << c.name; }
class Revs : public EngineSoundTest, public ::testing::WithParamInterface<RevCase> {};

TEST_P(Revs, PitchFollowsRevolutionsAndVolumeFollowsLoad) {
    const RevCase& c = GetParam();
    sound->setRpm(c.rpm);
    sound->setLoad(c.load);
    simulate(1.0f); // long past the glide
    EXPECT_NEAR(sound->currentPitch(), c.pitch, 1e-3f);
    EXPECT_NEAR(sound->currentVolume(), c.volume, 1e-3f);
    // The component's own figures could be right while the voice was never told, so the mixer's
    // copy is checked too. The pointer is tested before use because there may be no such voice.
    const VoiceSettings* v = AudioMixer::get().settings(sound->engineVoice());
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->pitch, c.pitch, 1e-3f) << "what the mixer plays";
    EXPECT_NEAR(v->volume, c.volume, 1e-3f);
}
// The volumes fit 0.35 + 0.26 * rpm + 0.39 * load: half and half gives 0.35 + 0.13 + 0.195 =
// 0.675. In "outOfRangeIsClamped" 3 becomes 1 and -2 becomes 0, hence the same result as full
// revolutions without load. NAN leaves the starting zeros in place, so the engine idles.
INSTANTIATE_TEST_SUITE_P(EngineSound, Revs,
                         ::testing::Values(RevCase{"idle", 0, 0, 0.7f, 0.35f},
                                           RevCase{"pullingHard", 1, 1, 1.9f, 1.0f},
                                           RevCase{"halfRevsHalfThrottle", 0.5f, 0.5f, 1.3f, 0.675f},
                                           RevCase{"overRunIsSofterThanPulling", 1, 0, 1.9f, 0.61f},
                                           RevCase{"outOfRangeIsClamped", 3, -2, 1.9f, 0.61f},
                                           RevCase{"notANumberIsIgnored", NAN, NAN, 0.7f, 0.35f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineSoundTest, TheMixerVoiceFollowsTheGlide) {
    sound->setRpm(1.0f);
    step(); // one frame of 20 ms: part of the way
    const float early = sound->currentPitch();
    EXPECT_GT(early, 0.7f);
    EXPECT_LT(early, 1.9f) << "a jump in revolutions glides, it does not click";
    simulate(1.0f);
    EXPECT_NEAR(sound->currentPitch(), 1.9f, 1e-3f);
    // Still one voice: the glide changes the running voice and does not start another for each new
    // pitch.
    EXPECT_EQ(AudioMixer::get().activeVoices(), 1);
    sound->object().setActive(false);
    step();
    EXPECT_EQ(AudioMixer::get().activeVoices(), 0) << "a parked vehicle is silent";
}

TEST_F(EngineSoundTest, AGearChangeDipsAndRecovers) {
    sound->setRpm(0.8f);
    sound->setLoad(1.0f);
    simulate(1.0f);
    // The settled values to compare with; the pitch is 0.7 + 1.2 * 0.8 = 1.66, so the dip must go
    // below about 1.54.
    const float pitch = sound->currentPitch(), volume = sound->currentVolume();
    sound->gearChange();
    // Starting from the settled values means that with no dip at all the minimum stays there and
    // the checks below fail.
    float lowest = pitch, quietest = volume;
    // The dip passes within a few frames, so it is sampled after every one; a single look at the
    // end would miss it.
    for (int i = 0; i < 15; ++i) { // 0.3 s, longer than the dip
        step();
        lowest = std::min(lowest, sound->currentPitch());
        quietest = std::min(quietest, sound->currentVolume());
    }
    EXPECT_LT(lowest, pitch * 0.93f);
    EXPECT_LT(quietest, volume * 0.85f);
    // Neither revolutions nor load are set again, so coming back to the old values shows that the
    // dip left the inputs alone.
    simulate(0.5f);
    EXPECT_NEAR(sound->currentPitch(), pitch, 1e-3f);
    EXPECT_NEAR(sound->currentVolume(), volume, 1e-3f);
}

TEST_F(EngineSoundTest, TheLayerIsSilentAtIdleAndFollowsRevolutions) {
    auto& tank = world->createObject("Tank");
    auto& s = tank.addComponent<EngineSound>();
    s.clip = AudioClip::silence(2.0f);
    s.layer = AudioClip::silence(1.0f);
    s.layerVolume = 0.8f;
    step();
    EXPECT_EQ(AudioMixer::get().activeVoices(), 3) << "the car's loop, the tank's and its tracks";
    auto& mixer = AudioMixer::get();
    // The layer's volume is layerVolume times the revolutions: 0 at rest, and 0.8 * 0.5 = 0.4
    // below.
    EXPECT_FLOAT_EQ(mixer.settings(s.layerVoice())->volume, 0.0f);
    s.setRpm(0.5f);
    simulate(1.0f);
    EXPECT_NEAR(mixer.settings(s.layerVoice())->volume, 0.4f, 1e-3f);
    EXPECT_NEAR(mixer.settings(s.layerVoice())->pitch, mixer.settings(s.engineVoice())->pitch, 1e-6f)
        << "tracks run with the engine";
}

} // namespace
