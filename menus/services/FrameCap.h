#pragma once
#include <string>

/// The frame-rate setting, kept in the store as "framecap": 0 waits for the display's
/// refresh (vsync, the default), 30 or 60 hold the frame rate to that, -1 leaves it unlimited.
/// Any other stored value is one log line naming it, and vsync is used (the key is kept).
namespace framecap {

inline constexpr const char* kKey = "framecap";

/// The stored setting, checked (see above).
int current();
/// Puts the setting into effect: the device's vsync flag and its target frame rate, which the
/// app's frame limiter reads.
void apply();
/// The next setting in the order VSYNC, 30, 60, UNLIMITED (and round again): stored, applied.
int next();
/// How the settings show it: "VSYNC", "30 FPS", "60 FPS", "UNLIMITED".
std::string label(int value);

} // namespace framecap
