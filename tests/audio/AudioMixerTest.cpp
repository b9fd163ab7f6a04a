// The mix: buses and their settings, music ducking under speech, distance, and the voice
// limit that keeps a big fight from drowning the player's own sounds. Worked out the same way
// with and without a device, so the silent mixer of a headless run is what is checked here.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Register.h"
#include "engine/core/SettingsStore.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class MixerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        EngineOptions headless;
        // Headless gives the silent mixer; gains, places and times are still worked out.
        headless.headless = true;
        installAudio(*world, headless);
    }
    // The reference is taken when the fixture is constructed, before installAudio runs, so it
    // relies on get() naming the same mixer afterwards.
    AudioMixer& mixer = AudioMixer::get();
    std::shared_ptr<AudioClip> loop = AudioClip::silence(1.0f);
    // Starts a looping voice, so that it cannot end by itself and free its place in the middle of
    // a test. The clip is silent because the tests read gains, not samples.
    VoiceId start(float volume, AudioBus bus = AudioBus::Effects, int priority = 0, bool essential = false) {
        VoiceSettings s;
        s.volume = volume;
        s.bus = bus;
        s.priority = priority;
        s.essential = essential;
        s.loop = true;
        return mixer.start(loop, s);
    }
};

TEST_F(MixerTest, VoiceGainIsVolumeTimesItsBus) {
    VoiceId fx = start(0.8f), music = start(0.5f, AudioBus::Music);
    mixer.setBusGain(AudioBus::Effects, 0.5f);
    mixer.setBusGain(AudioBus::Music, 0.0f);
    // Gains are read after a step, which brings them up to date with the new bus values: 0.8 * 0.5
    // is 0.4.
    step();
    EXPECT_FLOAT_EQ(mixer.gain(fx), 0.4f);
    EXPECT_FLOAT_EQ(mixer.gain(music), 0.0f);
    EXPECT_TRUE(mixer.audible(music)) << "music at gain 0 keeps its stream: the slider brings it back";
    mixer.setBusGain(AudioBus::Music, 7.0f); // out of range: clamped
    step();
    // 7 is held to 1, so the gain is the voice's own 0.5.
    EXPECT_FLOAT_EQ(mixer.gain(music), 0.5f);
}

TEST_F(MixerTest, BusesFollowTheirSettingsEveryFrame) {
    mixer.followSetting(AudioBus::Music, "music");
    mixer.followSetting(AudioBus::Effects, "sound");
    VoiceId music = start(1.0f, AudioBus::Music), fx = start(0.5f);
    step();
    EXPECT_FLOAT_EQ(mixer.gain(music), 1.0f) << "a fresh installation plays at full volume";
    SettingsStore::setFloat("music", 0.25f);
    SettingsStore::setFloat("sound", 0.0f);
    // Nothing tells the mixer that the store changed; it reads the followed keys again as the
    // frame runs.
    step();
    EXPECT_FLOAT_EQ(mixer.busGain(AudioBus::Music), 0.25f);
    EXPECT_FLOAT_EQ(mixer.gain(music), 0.25f);
    EXPECT_FLOAT_EQ(mixer.gain(fx), 0.0f);
    SettingsStore::setFloat("music", -3.0f); // a hand-edited store cannot make it negative
    step();
    // -3 is held to 0.
    EXPECT_FLOAT_EQ(mixer.gain(music), 0.0f);
}

TEST_F(MixerTest, MusicDucksUnderSpeechAndComesBack) {
    VoiceId music = start(1.0f, AudioBus::Music), fx = start(1.0f), ambience = start(1.0f, AudioBus::Ambience);
    // Not looping, unlike the voices from start(): the line has to end for the music to come back.
    VoiceSettings line;
    line.bus = AudioBus::Speech;
    VoiceId speech = mixer.start(AudioClip::silence(1.0f), line);
    step(2, 0.02f);
    EXPECT_LT(mixer.gain(music), 1.0f) << "the duck starts at once";
    EXPECT_GT(mixer.gain(music), AudioMixer::kDuckGain) << "and is a ramp, not a jump";
    // The speech lasts 1 s. The two frames above and this half second make 0.54 s, so it is still
    // playing; the 0.6 s further down take it to 1.14 s, past its end, with the ramp back still
    // under way.
    simulate(0.5f);
    EXPECT_NEAR(mixer.gain(music), AudioMixer::kDuckGain, 1e-4f);
    EXPECT_NEAR(mixer.gain(ambience), AudioMixer::kDuckGain, 1e-4f) << "a place's ambience ducks with the music";
    EXPECT_FLOAT_EQ(mixer.gain(fx), 1.0f) << "effects are not ducked";
    EXPECT_TRUE(mixer.playing(speech));
    simulate(0.6f); // the line has ended
    EXPECT_FALSE(mixer.playing(speech));
    EXPECT_LT(mixer.gain(music), 1.0f) << "music comes back slowly";
    simulate(1.0f);
    EXPECT_FLOAT_EQ(mixer.gain(music), 1.0f);
}

struct DistanceCase {
    const char* name;
    float distance, expected;
};
// Makes the test library print the case's name instead of its raw bytes. It must stay in the same
// namespace as the type to be found.
void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }
class Distance : public MixerTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(Distance, SpatialVoicesFadeWithDistanceFromTheListener) {
    const DistanceCase& c = GetParam();
    // The curve is checked twice, once as a plain function and once through a voice that has run a
    // frame, so a fault in either the formula or its use shows.
    EXPECT_NEAR(AudioMixer::attenuation(c.distance, 5.0f, 100.0f), c.expected, 1e-4f);
    VoiceSettings s;
    s.spatial = true;
    s.minDistance = 5.0f;
    s.maxDistance = 100.0f;
    // The distance is laid out along z from the origin, so the expected gain rests on the listener
    // being there.
    s.position = Vec3(0, 0, c.distance);
    s.loop = true;
    VoiceId v = mixer.start(loop, s);
    step();
    EXPECT_NEAR(mixer.gain(v), c.expected, 1e-4f);
    // The line is drawn at a gain of 0.001: the voice at 90 m still has about 0.029 and is
    // audible, those at 100 m and 400 m have 0 and are not.
    EXPECT_EQ(mixer.audible(v), c.expected > 1e-3f) << "out of earshot gives up its place";
    EXPECT_TRUE(mixer.playing(v)) << "but goes on on the clock";
}
// Beyond the minimum the gain is minDistance / distance, so 10 m gives 5 / 10. Near the maximum a
// fade to zero multiplies it: at 90 m, 10 of its 19 m are left, so 5/90 * 10/19 is about 0.029.
INSTANTIATE_TEST_SUITE_P(Mixer, Distance,
                         ::testing::Values(DistanceCase{"atTheListener", 0.0f, 1.0f},
                                           DistanceCase{"withinMinDistance", 5.0f, 1.0f},
                                           DistanceCase{"twiceMinDistance", 10.0f, 0.5f},
                                           DistanceCase{"intoTheFade", 90.0f, (5.0f / 90.0f) * (10.0f / 19.0f)},
                                           DistanceCase{"atMaxDistance", 100.0f, 0.0f},
                                           DistanceCase{"beyond", 400.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the voice limit -----------------------------------------------------------------------

struct LimitCase {
    const char* name;
    float othersVolume;   ///< every voice of the full mix
    float weakestVolume;  ///< one of them, the one to give way
    int othersPriority;
    float newVolume;
    int newPriority;
    bool newEssential;
    bool newHeard;        ///< the newcomer gets a place
    bool weakestHeard;    ///< the weakest keeps its place
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
class VoiceLimit : public MixerTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(VoiceLimit, AFullMixGivesWayByPriorityThenLoudness) {
    const LimitCase& c = GetParam();
    // The three others and the weakest fill the four places exactly, so the newcomer has to win
    // one or go unheard.
    mixer.setMaxVoices(4);
    std::vector<VoiceId> others;
    for (int i = 0; i < 3; ++i) others.push_back(start(c.othersVolume, AudioBus::Effects, c.othersPriority));
    VoiceId weakest = start(c.weakestVolume, AudioBus::Effects, c.othersPriority);
    VoiceId music = start(1.0f, AudioBus::Music); // music and speech are outside the limit
    VoiceId added = start(c.newVolume, AudioBus::Effects, c.newPriority, c.newEssential);
    // The first round runs before any step and shows what start() decided; the second follows a
    // step and shows that the frame's own sorting agrees.
    for (int frame = 0; frame < 2; ++frame) { // as decided at the start, and so it stays
        EXPECT_EQ(mixer.audible(added), c.newHeard) << "frame " << frame;
        EXPECT_EQ(mixer.audible(weakest), c.weakestHeard) << "frame " << frame;
        for (VoiceId o : others) EXPECT_TRUE(mixer.audible(o)) << "frame " << frame;
        EXPECT_TRUE(mixer.audible(music));
        EXPECT_TRUE(mixer.playing(added) && mixer.playing(weakest)) << "dropped voices run on, unheard";
        step();
    }
}
// Priority is compared first: 1.0 at priority 1 loses to 0.1 at priority 2. At equal priority the
// newcomer must be clearly louder, so 0.8 displaces 0.1 but 0.55 does not displace 0.5, which
// keeps near-equal voices from trading places. An essential voice is heard as a fifth beside the
// four and pushes nobody out.
INSTANTIATE_TEST_SUITE_P(
    Mixer, VoiceLimit,
    ::testing::Values(
        //        name                    others weakest prio  new   prio essential newHeard weakestHeard
        LimitCase{"louderStealsQuietest", 0.5f, 0.1f, 0, 0.8f, 0, false, true, false},
        LimitCase{"quieterThanAllIsDropped", 0.5f, 0.3f, 0, 0.2f, 0, false, false, true},
        LimitCase{"aLittleLouderDoesNotFlap", 0.5f, 0.5f, 0, 0.55f, 0, false, false, true},
        LimitCase{"priorityBeatsLoudness", 1.0f, 0.9f, 0, 0.05f, 1, false, true, false},
        LimitCase{"lowPriorityLoudIsDropped", 0.1f, 0.1f, 2, 1.0f, 1, false, false, true},
        LimitCase{"essentialAlwaysHeard", 1.0f, 1.0f, 5, 0.01f, 0, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixerTest, ADroppedVoiceComesBackWhenAPlaceFrees) {
    mixer.setMaxVoices(2);
    // Two places go to 0.9 and 0.8, so the voice at 0.3 starts unheard but keeps running.
    VoiceId a = start(0.9f), b = start(0.8f), c = start(0.3f);
    EXPECT_FALSE(mixer.audible(c));
    mixer.stop(a);
    // The freed place is given out when the frame runs, so the step has to come before the checks.
    step();
    EXPECT_TRUE(mixer.audible(b));
    EXPECT_TRUE(mixer.audible(c));
    // A limit lowered under a running fight drops the quietest at the next frame.
    start(0.9f);
    mixer.setMaxVoices(1);
    step();
    // Voices at 0.8, 0.3 and the new 0.9 now compete for one place, and the loudest takes it.
    EXPECT_FALSE(mixer.audible(b));
    EXPECT_FALSE(mixer.audible(c));
}

TEST_F(MixerTest, SixtyVoicesOfAFightNeverDropThePlayersOwn) {
    std::vector<VoiceId> fight;
    // Volumes rise from 0.20 to 0.79, so the later half of the fight keeps pushing out the earlier
    // voices.
    for (int i = 0; i < 60; ++i) fight.push_back(start(0.2f + 0.01f * float(i), AudioBus::Effects, 1));
    // With priority 0 against the fight's 1, and quieter than most of it, this voice is kept by
    // its essential flag alone.
    VoiceId own = start(0.3f, AudioBus::Effects, 0, true);
    step();
    int heard = 0;
    for (VoiceId v : fight) heard += mixer.audible(v) ? 1 : 0;
    // The fight fills the limit completely even though the player's own voice is heard too, so an
    // essential voice takes no place from the others.
    EXPECT_EQ(heard, mixer.maxVoices());
    EXPECT_TRUE(mixer.audible(own));
    EXPECT_TRUE(mixer.audible(fight.back())) << "the loudest of the fight are the ones heard";
    EXPECT_FALSE(mixer.audible(fight.front()));
}

TEST_F(MixerTest, ACrowdOfLikeVoicesIsHeardOnlyUpToItsGroupLimit) {
    // Two squadrons of engines (their clips are the group keys) and a few shots, all in a mix
    // with room for more than the engines' limits allow.
    mixer.setMaxVoices(12);
    auto grouped = [&](const std::shared_ptr<AudioClip>& clip, float volume, int limit) {
        VoiceSettings s;
        s.volume = volume;
        s.loop = true;
        s.priority = 1; // engines outrank shots, so only the group limit holds them back
        // The clip's address serves purely as a key for telling groups apart. The clips are held
        // by the locals below, so the two addresses stay distinct throughout the test.
        s.group = clip.get();
        s.groupLimit = limit;
        return mixer.start(clip, s);
    };
    auto turbine = AudioClip::silence(1.0f), prop = AudioClip::silence(1.0f);
    std::vector<VoiceId> jets, props;
    // Started from quiet (0.10) to loud (0.79), so the later engines have to displace the earlier
    // ones to be among the four.
    for (int i = 0; i < 24; ++i) jets.push_back(grouped(turbine, 0.1f + 0.03f * float(i), 4));
    for (int i = 0; i < 5; ++i) props.push_back(grouped(prop, 0.2f + 0.1f * float(i), 2));
    std::vector<VoiceId> shots;
    for (int i = 0; i < 3; ++i) shots.push_back(start(0.05f));
    step();
    // Returns the audible flags as a row, so a failure shows the whole pattern and not just one
    // voice.
    auto heard = [&](const std::vector<VoiceId>& vs) {
        std::vector<bool> out;
        for (VoiceId v : vs) out.push_back(mixer.audible(v));
        return out;
    };
    std::vector<bool> loudestFour(24, false), loudestTwo(5, false);
    // Jets 20 to 23 have volumes 0.70 to 0.79, and props 3 and 4 have 0.5 and 0.6. With the three
    // shots that makes 9 voices, below the limit of 12, so what silences the rest is the group
    // limit.
    for (int i = 20; i < 24; ++i) loudestFour[size_t(i)] = true;
    loudestTwo[3] = loudestTwo[4] = true;
    EXPECT_EQ(heard(jets), loudestFour);
    EXPECT_EQ(heard(props), loudestTwo) << "each group counts on its own";
    EXPECT_EQ(heard(shots), std::vector<bool>(3, true)) << "the places the crowd leaves go to others";
    for (VoiceId v : jets) EXPECT_TRUE(mixer.playing(v)) << "engines beyond the limit run on, unheard";

    // The loudest jet goes: the next one in loudness takes its place in the group.
    mixer.stop(jets.back());
    step();
    // Jet 19 (0.67) joins 20 to 22 to make four again, and jet 18 (0.64) is the next in line,
    // still unheard.
    EXPECT_TRUE(mixer.audible(jets[19]));
    EXPECT_TRUE(mixer.audible(jets[22]));
    EXPECT_FALSE(mixer.audible(jets[18]));
}

TEST_F(MixerTest, PlayersNameTheirBus) {
    auto& o = world->createObject("Radio");
    auto& p = o.addComponent<AudioPlayer>();
    // Playing is left to the call below, after the clip, bus and volume have been set.
    p.playOnEnable = false;
    p.clip = loop;
    p.loop = true;
    p.bus = "music";
    p.volume = 0.5f;
    p.play();
    SettingsStore::setFloat("music", 0.5f);
    // The bus begins to follow the store after the voice has started, and the step still applies
    // it: 0.5 * 0.5 is 0.25.
    mixer.followSetting(AudioBus::Music, "music");
    step();
    ASSERT_TRUE(mixer.playing(p.voice()));
    EXPECT_EQ(mixer.settings(p.voice())->bus, AudioBus::Music);
    EXPECT_FLOAT_EQ(mixer.gain(p.voice()), 0.25f) << "the player's volume times its bus";
    p.bus = "no such bus";
    // An unknown name falls back to Effects, so a mistyped bus still leaves the sound in the mix.
    EXPECT_EQ(p.mixBus(), AudioBus::Effects);
}

TEST_F(MixerTest, TheGamesPauseHoldsWhatSoundsAndLetsItGoOnFromThere) {
    VoiceSettings once;
    // The music loops and the shot is half a second played once, so the pause is tried on both a
    // lasting sound and one that could run out under it.
    const VoiceId music = start(0.5f, AudioBus::Music), shot = mixer.start(AudioClip::silence(0.5f), once);
    step(5);
    const float musicAt = mixer.time(music), shotAt = mixer.time(shot);
    // The count is compared with its earlier value and not with 1, since pauses from before this
    // point may be in it.
    const uint32_t pauses = mixer.pauseCount();
    mixer.pauseGame();
    EXPECT_TRUE(mixer.gamePaused());
    EXPECT_EQ(mixer.pauseCount(), pauses + 1);
    // Started after pauseGame, so it is not among the held voices and its clock runs on.
    const VoiceId click = mixer.start(AudioClip::silence(1.0f), once); // the pause panel's own
    step(50); // a second: longer than the shot
    EXPECT_FLOAT_EQ(mixer.time(music), musicAt);
    EXPECT_TRUE(mixer.playing(shot)) << "a held sound ended under the pause";
    EXPECT_FLOAT_EQ(mixer.time(shot), shotAt);
    EXPECT_GT(mixer.time(click), 0.5f);

    mixer.resumeGame();
    EXPECT_FALSE(mixer.gamePaused());
    step(5);
    // Five frames of 0.02 s are 0.1 s; the tolerance leaves room for a frame more or less.
    EXPECT_NEAR(mixer.time(music), musicAt + 0.1f, 0.03f);
    EXPECT_NEAR(mixer.time(shot), shotAt + 0.1f, 0.03f);
    // Leaving out the pause, the shot has now had 5 + 5 + 25 frames, or 0.7 s, which is past its
    // 0.5 s.
    step(25);
    EXPECT_FALSE(mixer.playing(shot)) << "the shot did not end after the pause";
}

} // namespace
