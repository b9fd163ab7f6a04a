#include "level/LevelRules.h"

#include <algorithm>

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
    if (level < 1 || level > kLevelCount) return -1;
    return kSlots[level - 1];
}

int clampLevel(int level) { return std::clamp(level, 1, kLevelCount); }

int selectedLevel() { return clampLevel(progress::selectedlevel.get()); }

std::string coinText(int earned, int goal, bool reached) {
    std::string s = !reached ? "<size=18><color=#00FF0D>" : "<size=18><color=#F2FF00>";
    s += std::to_string(earned);
    s += "</color></size><size=20><color=#F2FF00>/";
    s += std::to_string(goal);
    s += "</color></size>";
    return s;
}

void applyWinRewards() {
    using namespace progress;
    if (unlockedlevels.get() < kLevelCount && selectedlevel.get() == unlockedlevels.get()) unlockedlevels.add(1);
    Cash.add(1000);
}

void advanceSelectedLevel() {
    // Written at 40 too, so that a damaged value is replaced by a real level.
    progress::selectedlevel.set(std::min(selectedLevel() + 1, kLevelCount));
}

} // namespace levelrules
