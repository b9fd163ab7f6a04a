// The frame-rate setting: what each stored value puts into effect, a bad one told and
// replaced by vsync (the key kept), and FRAME RATE's round of choices.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/device/Device.h"
#include "menus/services/FrameCap.h"

using namespace engine;

namespace {

// Checks how the stored frame-rate setting reaches the device, and the order in which the menu
// steps through its choices. Store, device and log are global, so the fixture resets the store and
// device before and after each test and clears the log before it. The first test writes a raw
// value and calls apply(); the second calls next() repeatedly, each call building on what the last
// one stored.
class FrameCap : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::reset();
        Device::reset();
        Log::clear();
    }
    void TearDown() override {
        SettingsStore::reset();
        Device::reset();
    }
};

TEST_F(FrameCap, EachStoredValueTakesEffectAndABadOneIsVsync) {
    struct Case {
        const char* what;
        std::function<void()> store;
        bool vsync;
        int target;
        const char* log; ///< nullptr: nothing logged
    };
    const Case cases[] = {
        {"nothing stored", [] {}, true, -1, nullptr},
        {"30", [] { SettingsStore::setInt(framecap::kKey, 30); }, false, 30, nullptr},
        {"60", [] { SettingsStore::setInt(framecap::kKey, 60); }, false, 60, nullptr},
        {"unlimited", [] { SettingsStore::setInt(framecap::kKey, -1); }, false, -1, nullptr},
        {"45", [] { SettingsStore::setInt(framecap::kKey, 45); }, true, -1,
         "settings: framecap 45 is not 0 (vsync), 30, 60 or -1 (unlimited); vsync is used"},
        {"a string", [] { SettingsStore::setString(framecap::kKey, "60"); }, true, -1,
         "settings: framecap (not a number) is not 0 (vsync), 30, 60 or -1 (unlimited); vsync is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's value, so that "nothing stored" and the type of each later
        // value do not depend on the order of the table.
        SettingsStore::deleteAll();
        Log::clear();
        // Starts from the opposite vsync and an impossible rate, so apply() has to write both; a
        // setting it left alone would fail the checks below.
        Device::setVsync(!c.vsync);
        Device::setTargetFrameRate(12345);
        c.store();
        framecap::apply();
        EXPECT_EQ(Device::vsync(), c.vsync);
        EXPECT_EQ(Device::targetFrameRate(), c.target);
        if (c.log) {
            EXPECT_TRUE(Log::contains(c.log));
        } else {
            EXPECT_TRUE(Log::lines().empty());
        }
    }
    // Relies on the string case being last in the table, as its value is the one still in the
    // store. The text "60" is refused for its type, although the number 60 is valid.
    EXPECT_EQ(SettingsStore::getString(framecap::kKey), "60") << "a bad value is kept for the player to see";
}

TEST_F(FrameCap, FrameRateGoesRoundTheChoicesAndStoresEach) {
    // The store starts empty, which counts as vsync (0), so the first step gives 30; the fifth
    // shows the round closing after 0.
    const int expected[] = {30, 60, -1, 0, 30};
    const char* labels[] = {"30 FPS", "60 FPS", "UNLIMITED", "VSYNC", "30 FPS"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(framecap::next(), expected[i]);
        EXPECT_EQ(SettingsStore::getInt(framecap::kKey), expected[i]);
        EXPECT_EQ(framecap::label(expected[i]), labels[i]);
        // next() also puts the choice into effect. Unlimited and vsync both leave the target at
        // -1; what tells them apart is the device's vsync flag.
        EXPECT_EQ(Device::targetFrameRate(), expected[i] > 0 ? expected[i] : -1);
    }
}

} // namespace
