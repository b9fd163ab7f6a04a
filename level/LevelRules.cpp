/*
 * Holds the number rules of a level: which form starts it, which place it belongs to, how its
 * counters read and what a win writes to the store. The functions keep no state of their own; what
 * lasts is in the progress store. On a win applyWinRewards() has to run before
 * advanceSelectedLevel(), because the unlock compares the selected level with the highest unlocked
 * one.
 */
#include "level/LevelRules.h"

#include <algorithm>
#include <cstdio>

#include "menus/services/ProgressKeys.h"

namespace levelrules {

int startSlot(int level) {
    // Which form each level hands the player first; the toy and the rickshaw are only
    // reached by transforming.
    static constexpr signed char kSlots[kLevelCount] = {
        Tank,      Animal,    Car,       Robot,     Animal,    FlyingCar, Car,       FlyingCar, // 1-8
        Robot,     FlyingCar, Animal,    FlyingCar, Car,       Animal,    FlyingCar, Robot,     // 9-16
        Animal,    FlyingCar, Car,       FlyingCar, Car,       Robot,     Animal,    Car,       // 17-24
        Robot,     FlyingCar, Animal,    FlyingCar, Car,       FlyingCar, Robot,     FlyingCar, // 25-32
        Animal,    Robot,     FlyingCar, Car,       Robot,     FlyingCar, Animal,    FlyingCar, // 33-40
    };
    // Checked before the table is read, as the index is level - 1: level 6 reads element 5,
    // FlyingCar, which is 3.
    if (level < 1 || level > kLevelCount) return -1;
    return kSlots[level - 1];
}

int clampLevel(int level) { return std::clamp(level, 1, kLevelCount); }

int selectedLevel() { return clampLevel(progress::selectedlevel.get()); }

// Levels 1 to 10 give 0 because 1 is taken off before the division: 10 gives 9 / 10 = 0, and 11
// gives 1.
int placeIndex(int level) { return (clampLevel(level) - 1) / 10; }

bool lightVariant(int systemMemoryMB, int graphicsMemoryMB) { return systemMemoryMB < 2048 || graphicsMemoryMB <= 512; }

std::string coinText(int earned, int goal, bool reached) {
    std::string s;
    coinText(s, earned, goal, reached);
    return s;
}

void coinText(std::string& out, int earned, int goal, bool reached) {
    out.clear();
    out.reserve(96); // the longest counter fits, so rewriting it in place never allocates
    out += !reached ? "<size=18><color=#00FF0D>" : "<size=18><color=#F2FF00>";
    char digits[16];
    // snprintf returns the number of characters written, so just the digits are appended. Sixteen
    // bytes hold any 32-bit int with its sign.
    out.append(digits, size_t(std::snprintf(digits, sizeof digits, "%d", earned)));
    out += "</color></size><size=20><color=#F2FF00>/";
    out.append(digits, size_t(std::snprintf(digits, sizeof digits, "%d", goal)));
    out += "</color></size>";
}

std::string targetText(int left, int total) {
    std::string s;
    targetText(s, left, total);
    return s;
}

void targetText(std::string& out, int left, int total) {
    out.clear();
    out.reserve(96);
    out += "<size=18><color=#FF8A65>TARGETS LEFT </color></size><size=20><color=#F2FF00>";
    char digits[16];
    out.append(digits, size_t(std::snprintf(digits, sizeof digits, "%d", left)));
    out += "/";
    out.append(digits, size_t(std::snprintf(digits, sizeof digits, "%d", total)));
    out += "</color></size>";
}

void applyWinRewards() {
    using namespace progress;
    // Replaying an older level unlocks nothing: with 7 unlocked, a win on 3 leaves 7, while a win
    // on 7 gives 8. The cash is paid either way.
    if (unlockedlevels.get() < kLevelCount && selectedlevel.get() == unlockedlevels.get()) unlockedlevels.add(1);
    Cash.add(1000);
}

void advanceSelectedLevel() {
    // Written at 40 too, so that a damaged value is replaced by a real level.
    progress::selectedlevel.set(std::min(selectedLevel() + 1, kLevelCount));
}

} // namespace levelrules
