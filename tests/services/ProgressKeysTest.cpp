#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/SettingsStore.h"
#include "menus/services/ProgressKeys.h"

using engine::SettingsStore;

namespace {

class ProgressKeys : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::reset(); }
    void TearDown() override { SettingsStore::reset(); }
};

// A fresh installation: no key in the store, every read gives the key's own default. The
// volumes are the ones that differ from the store's 0.
TEST_F(ProgressKeys, AFreshStoreReadsTheDefaults) {
    EXPECT_EQ(progress::Cash.get(), 0);
    EXPECT_EQ(progress::selectedlevel.get(), 0);
    EXPECT_EQ(progress::costgun.get(3), 0);
    EXPECT_FLOAT_EQ(progress::music.get(), 1.0f);
    EXPECT_FLOAT_EQ(progress::sound.get(), 1.0f);
    EXPECT_TRUE(SettingsStore::keys().empty()); // reading writes nothing
}

// The save file keeps the names and types other installs and versions read.
TEST_F(ProgressKeys, WritesUnderTheExactNameAndType) {
    progress::Cash.set(1200);
    progress::music.set(0.25f);
    progress::costgun.set(0, 500);
    progress::costgun.set(12, 0);
    EXPECT_EQ(SettingsStore::typeOf("Cash"), SettingsStore::Type::Int);
    EXPECT_EQ(SettingsStore::getInt("Cash"), 1200);
    EXPECT_EQ(SettingsStore::typeOf("music"), SettingsStore::Type::Float);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("music"), 0.25f);
    EXPECT_EQ(SettingsStore::getInt("costgun0"), 500);
    EXPECT_TRUE(SettingsStore::hasKey("costgun12")); // no leading zeros, no separator
    EXPECT_EQ(progress::costgun.name(7), "costgun7");
}

// A value of the wrong type (a hand-edited file) reads as the default, not as garbage.
TEST_F(ProgressKeys, AValueOfAnotherTypeReadsAsTheDefault) {
    SettingsStore::setString("music", "loud");
    SettingsStore::setFloat("Cash", 3.5f);
    EXPECT_FLOAT_EQ(progress::music.get(), 1.0f);
    EXPECT_EQ(progress::Cash.get(), 0);
}

// Cash only ever grows by adding; a huge balance stays huge instead of wrapping negative.
TEST_F(ProgressKeys, AddWritesBackTheSumAndSaturates) {
    progress::Cash.set(-50);
    EXPECT_EQ(progress::Cash.add(1000), 950);
    EXPECT_EQ(SettingsStore::getInt("Cash"), 950);
    progress::Cash.set(INT32_MAX - 10);
    EXPECT_EQ(progress::Cash.add(5000), INT32_MAX);
    EXPECT_FLOAT_EQ(progress::music.add(-0.5f), 0.5f); // from the 1.0 default
}

} // namespace
