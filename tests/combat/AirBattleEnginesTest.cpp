// The raiders of the shipped "airbattle" scene sound their engines: a spatial loop on every
// raider whose pitch follows its speed, and only a few of them heard at once however many
// fly close, so that a sky full of raiders leaves the mix its shots and explosions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/EngineSound.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/flight/AircraftController.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

// Loads the shipped scene and collects the aircraft tagged "Enemy", which leaves the player's
// fighter out. Nothing is asserted about their number here, so each test that indexes the list
// checks its size first.
class AirBattleEngines : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        // A fatal failure inside a helper only leaves that helper. The macro makes it end SetUp as
        // well, so no raider is looked for in a scene that did not load.
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("airbattle"));
        step(2);
        for (SceneObject* o : world->findAllWithTag("Enemy"))
            if (auto* a = o->component<AircraftController>()) raiders.push_back(a);
    }
    // Plain pointers into the world, which owns the aircraft.
    std::vector<AircraftController*> raiders;
};

TEST_F(AirBattleEngines, EveryRaiderCarriesASpatialEngineLoopOfTheEffectsLibrary) {
    ASSERT_EQ(raiders.size(), 10u) << "two squads of a captain and four wings";
    for (AircraftController* r : raiders) {
        SCOPED_TRACE(r->object().name());
        // The reference and, below, the clip are asserted before they are followed, so a raider
        // without a sound fails under its own name instead of crashing the run.
        ASSERT_TRUE(r->engineSound);
        const EngineSound& e = *r->engineSound;
        EXPECT_EQ(e.object().parent(), &r->object()) << "the engine flies with its raider";
        ASSERT_TRUE(e.clip);
        // generic_string() gives forward slashes on every platform, so the search text can be
        // written one way.
        EXPECT_NE(e.clip->file().generic_string().find("audio/sfx/"), std::string::npos) << e.clip->file();
        EXPECT_TRUE(e.spatial);
        EXPECT_FALSE(e.essential) << "only the player's own sounds are kept whatever the mix";
        EXPECT_GT(e.maxHeard, 0);
        // Asks whether the voice runs, not whether it can be heard: the limit on heard engines may
        // silence some of the ten while their voices go on.
        EXPECT_TRUE(AudioMixer::get().playing(e.engineVoice()));
    }
}

TEST_F(AirBattleEngines, AnEnginesPitchRisesWithItsRaidersSpeed) {
    ASSERT_GE(raiders.size(), 2u);
    AircraftController& slow = *raiders[0];
    AircraftController& fast = *raiders[1];
    for (int frame = 0; frame < 60; ++frame) { // held there long enough for the glide to settle
        // The speed is set again before every frame, so the aircraft's own flying cannot carry it
        // away from the end being tested.
        slow.setSpeed(slow.minSpeed);
        fast.setSpeed(fast.maxSpeed);
        step();
    }
    const EngineSound& s = *slow.engineSound;
    const EngineSound& f = *fast.engineSound;
    // Revolutions are the speed's place between minSpeed and maxSpeed: 0 at the slowest, 1 at the
    // fastest.
    EXPECT_NEAR(s.rpm(), 0.0f, 0.02f);
    EXPECT_NEAR(f.rpm(), 1.0f, 0.02f);
    EXPECT_NEAR(s.currentPitch(), s.idlePitch, 0.02f);
    EXPECT_NEAR(f.currentPitch(), f.maxPitch, 0.02f);
    // If the two pitches were equal, the checks above would pass with an engine that never changes
    // its note.
    EXPECT_LT(s.idlePitch, f.maxPitch);
    const VoiceSettings* voice = AudioMixer::get().settings(f.engineVoice());
    ASSERT_NE(voice, nullptr);
    EXPECT_NEAR(voice->pitch, f.currentPitch(), 1e-4f) << "the voice plays at that rate";
    EXPECT_TRUE(voice->spatial);
}

TEST_F(AirBattleEngines, TheFightersOwnEngineFollowsItsSpeedAtTheListenerAndIsNeverDropped) {
    SceneObject* fighter = world->findPath("/PlayerFighter");
    ASSERT_NE(fighter, nullptr);
    AircraftController& jet = *fighter->component<AircraftController>();
    ASSERT_TRUE(jet.engineSound);
    const EngineSound& e = *jet.engineSound;
    // The opposite of a raider's settings: essential, so it is kept whatever the mix, and not
    // spatial, so it does not fade with distance from the listener.
    EXPECT_TRUE(e.essential);
    EXPECT_FALSE(e.spatial);
    for (int frame = 0; frame < 60; ++frame) {
        jet.setSpeed(jet.maxSpeed);
        step();
    }
    EXPECT_NEAR(e.currentPitch(), e.maxPitch, 0.02f);
    EXPECT_TRUE(AudioMixer::get().audible(e.engineVoice()));
}

TEST_F(AirBattleEngines, ASquadronCloseByIsHeardOnlyThroughItsNearestEngines) {
    ASSERT_FALSE(raiders.empty());
    auto& mixer = AudioMixer::get();
    // Read once before anything moves, so every raider is placed from the same point: the first at
    // 30 units, the next at 42, the tenth at 30 + 12 * 9 = 138.
    const Vec3 ear = mixer.listenerPosition();
    // Every raider within earshot of the listener, the first nearest.
    for (size_t i = 0; i < raiders.size(); ++i)
        raiders[i]->object().setPosition(ear + Vec3(0, 0, 30.0f + 12.0f * float(i)));
    // The mixer needs a frame to choose again which voices are heard after the move.
    step();
    int heard = 0;
    for (AircraftController* r : raiders) {
        EXPECT_TRUE(mixer.playing(r->engineSound->engineVoice())) << "unheard engines run on";
        heard += mixer.audible(r->engineSound->engineVoice()) ? 1 : 0;
    }
    // An exact count and not an upper limit, so a mixer that silenced too many would fail as well.
    EXPECT_EQ(heard, raiders.front()->engineSound->maxHeard);
    EXPECT_TRUE(mixer.audible(raiders.front()->engineSound->engineVoice())) << "the nearest is among them";
    // The last raider is the farthest, so it is the one that must give way when there are more
    // engines than places.
    EXPECT_FALSE(mixer.audible(raiders.back()->engineSound->engineVoice()));
}

} // namespace
