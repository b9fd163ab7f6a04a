#pragma once
#include "menus/services/ProgressKey.h"

/// Every key of the player's saved progress, with its type and the value a fresh
/// installation reads. The store is the single truth shared by the consent splash, the
/// menu, the level and the bonus race: each reads a key when it needs it and writes it back
/// at once. Keys are case-sensitive and keep these exact names in the save file.
namespace progress {

/// The player's money: earned in levels and the bonus race, spent in the shop; no cap.
inline constexpr ProgressKey<int32_t> Cash{"Cash", 0};
/// The level "gameplay" plays, 1..40 once one has been chosen.
inline constexpr ProgressKey<int32_t> selectedlevel{"selectedlevel", 0};
/// The highest level the player may choose, 1..40 (0 before the level list was first shown).
inline constexpr ProgressKey<int32_t> unlockedlevels{"unlockedlevels", 0};
/// The shop item in use; in a level it picks the animal form's model.
inline constexpr ProgressKey<int32_t> Gun{"Gun", 0};
/// 1 once the shop's price table has been stored.
inline constexpr ProgressKey<int32_t> firsttime{"firsttime", 0};
/// "costgun" + item index: the item's remaining price; 0 means owned.
inline constexpr IndexedProgressKey<int32_t> costgun{"costgun", 0};
/// The last mode chosen in the main menu.
inline constexpr ProgressKey<int32_t> SelectedModeIndex{"SelectedModeIndex", 0};
/// Volume of the music players (the settings slider's range).
inline constexpr ProgressKey<float> music{"music", 1.0f};
/// Volume of the effects player.
inline constexpr ProgressKey<float> sound{"sound", 1.0f};
/// 1: the player accepted the privacy terms on the first start.
inline constexpr ProgressKey<int32_t> ConsentAd{"ConsentAd", 0};
/// The axe arena's best: the fastest clear of all its targets, in seconds; 0 before the first.
inline constexpr ProgressKey<float> bestaxetime{"bestaxetime", 0.0f};
/// The air battle's best: the highest score a battle ended with (won or shot down).
inline constexpr ProgressKey<int32_t> bestairbattle{"bestairbattle", 0};

} // namespace progress
