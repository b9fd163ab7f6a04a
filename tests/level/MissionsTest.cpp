#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/SettingsStore.h"
#include "tests/level/LevelScene.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace leveltest {
namespace {

/// Level 2 briefed by hand: the typing routine is started by the test.
class Briefing : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        progress::selectedlevel.set(2);
        build();
    }
    /// Starts the typing routine; at() measures from this moment.
    void type() {
        brief->startRoutine(brief->missionbottomread());
        framesSinceType_ = 0;
    }
    /// Runs frames until `seconds` of game time have passed since type().
    void at(float seconds) {
        const int target = int(seconds / 0.02f + 0.5f);
        step(target - framesSinceType_);
        framesSinceType_ = target;
    }
    int framesSinceType_ = 0;
};

TEST_F(Briefing, TypesOneCharacterEveryEightyMillisecondsAfterAHalfSecondLeadIn) {
    const std::string line = "Collect the coins before the sun sets over the bay"; // 50 characters
    ASSERT_EQ(line.size(), 50u);
    brief->bottomstatements[1] = line;
    start();
    missionText->text = "left over";
    type();
    EXPECT_EQ(missionText->text, "");
    at(0.56f);
    EXPECT_EQ(missionText->text, "");
    at(0.60f);
    EXPECT_EQ(missionText->text, "C");
    at(1.40f);
    EXPECT_EQ(missionText->text, line.substr(0, 11));
    at(4.48f);
    EXPECT_EQ(missionText->text, line.substr(0, 49));
    at(4.52f);
    EXPECT_EQ(missionText->text, line);
}

TEST_F(Briefing, TypesWholeCharactersOfAnyLanguage) {
    brief->bottomstatements[1] = "D\u00e9fendez la cit\u00e9"; // 16 characters, 18 bytes
    start();
    type();
    at(0.68f);
    EXPECT_EQ(missionText->text, "D\u00e9");
    at(1.80f);
    EXPECT_EQ(missionText->text, "D\u00e9fendez la cit\u00e9");
}

TEST_F(Briefing, RecordingStartsWithTheFirstCharacterAndRepeatsUntilTheMissionStarts) {
    brief->bottomstatements[1] = std::string(40, 'x');        // typed until 3.70 s
    brief->bottomstatementsaudio[1] = AudioClip::silence(1.0f); // would end at 1.58 s
    start();
    type();
    at(0.50f);
    EXPECT_FALSE(voice->isPlaying());
    at(0.60f);
    EXPECT_TRUE(voice->isPlaying());
    at(1.64f);
    EXPECT_TRUE(voice->isPlaying()); // started again by the character at 1.62 s
    callOperation(*flow, "Startmission");
    at(2.20f);
    EXPECT_TRUE(voice->isPlaying()); // what sounds already is left to finish
    at(2.70f);
    EXPECT_FALSE(voice->isPlaying());
    at(3.80f);
    EXPECT_FALSE(voice->isPlaying()); // and no new play begins
    EXPECT_EQ(missionText->text, std::string(40, 'x'));
}

TEST_F(Briefing, AnEmptyLineShowsNothingAndPlaysNothing) {
    brief->bottomstatements[1] = "";
    start();
    type();
    at(3.0f);
    EXPECT_EQ(missionText->text, "");
    EXPECT_FALSE(voice->isPlaying());
}

TEST_F(Briefing, TypingAgainClearsTheLineAndBothRunsAppend) {
    brief->bottomstatements[1] = "abcdefghij";
    start();
    type();
    at(0.76f);
    EXPECT_EQ(missionText->text, "abc");
    callOperation(*brief, "skipstartstatement");
    EXPECT_EQ(missionText->text, "");
    at(1.32f); // the first run has finished its line; the second has not typed yet
    EXPECT_EQ(missionText->text, "defghij");
    at(2.10f);
    EXPECT_EQ(missionText->text, "defghijabcdefghij");
}

} // namespace
} // namespace leveltest
