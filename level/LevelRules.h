#pragma once
#include <string>

/// The level's arithmetic that several components share: the level number from the store,
/// the starting form of each level, the coin counter's text and the rewards of a win.
namespace levelrules {

constexpr int kLevelCount = 40;

/// Roster slots of the level manager's forms.
enum Slot { Robot = 0, Animal = 1, Car = 2, FlyingCar = 3, Toy = 4, Tank = 5, Rickshaw = 6 };

/// The roster slot a level starts with (1..40); -1 for any other number.
int startSlot(int level);

/// A level number kept within 1..40 (a hand-edited or damaged store can hold anything).
int clampLevel(int level);
/// "selectedlevel" from the store, kept within 1..40.
int selectedLevel();

/// The place a level is played in: 0 downtown (levels 1-10), 1 the harbour, 2 the skyline,
/// 3 the wild lands (31-40); any other number is clamped to a level first.
int placeIndex(int level);
/// Whether the device gets the light variant of its place (and of everything else the
/// memory decides): under 2 GB of memory, or 512 MB of graphics memory or less.
bool lightVariant(int systemMemoryMB, int graphicsMemoryMB);

/// The coin counter: collected coins green and smaller until the goal is `reached`, then
/// yellow like the goal.
std::string coinText(int earned, int goal, bool reached);
/// The same, written over `out` (the counter rewritten in place, without allocating).
void coinText(std::string& out, int earned, int goal, bool reached);
/// A target level's counter: the targets left of the level's `total`.
std::string targetText(int left, int total);
/// The same, written over `out`.
void targetText(std::string& out, int left, int total);

/// The store's side of a win: the next level unlocks when this was the highest one
/// (never beyond 40), then 1000 cash.
void applyWinRewards();
/// The level after the selected one, stopping at 40; written to the store.
void advanceSelectedLevel();

} // namespace levelrules
