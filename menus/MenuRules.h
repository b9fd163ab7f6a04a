#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The menu's arithmetic that several of its components share: the screen class of a device,
/// and the season thresholds.
namespace menurules {

constexpr int kSeasonCount = 4;
constexpr int kLevelsPerSeason = 10;

struct Resolution {
    int width;
    int height;
};

/// The menu's screen class: 1280 x 720 from 2048 MB of system memory and 512 MB of graphics
/// memory up, 800 x 480 below either.
Resolution screenTier(int systemMemoryMB, int graphicsMemoryMB);

/// Applies the screen class of this device. On a full-screen run (a phone, or --fullscreen)
/// the screen switches to it; a desktop window keeps the size the player gave it and the
/// class is only recorded as the render tier.
void applyScreenTier();

/// The "unlockedlevels" value from which season k (0..3) opens: 0 (always), 11, 21, 31.
int seasonThreshold(int season);
/// The season (0..3) a level (1..40) belongs to.
int seasonOf(int level);


} // namespace menurules
