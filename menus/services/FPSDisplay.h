#pragma once
#include <cstddef>
#include <string_view>

#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"

/// A diagnostic line in the top-left corner: the smoothed frame time and the frame rate it
/// gives, "16.7 ms (60 fps)", in white through the immediate-mode GUI pass. Every scene has
/// one; it is hidden until F2 shows it (F2 again hides it), and stays as toggled across
/// scene loads. It stands in the shared layer because every scene, the race included,
/// carries one.
class FPSDisplay : public engine::GameComponent {
public:
    /// Whether the line is drawn; F2 toggles it. Starts hidden with the process.
    static engine::GameStatic<bool> shown;

    static void describe(engine::ClassBuilder<FPSDisplay>& c);

    void onFrame() override;
    void onImmediateGui() override;

    /// The smoothed frame time in seconds.
    float smoothedFrameTime() const { return deltaTime; }

    struct Style {
        int fontSize;   ///< pixels
        int rectHeight; ///< pixels
    };
    /// The line's font size and rectangle height on a screen `screenHeight` pixels high,
    /// in whole pixels: 2h / 20 and 2h / 100.
    static Style styleFor(int screenHeight);
    /// The line for a smoothed frame time in seconds, written into `out` (no allocation),
    /// cut to its size. An infinite rate (frozen game time) reads "inf fps".
    static std::string_view text(float deltaTime, char* out, size_t size);

private:
    float deltaTime = 0.0f; ///< s, moves a tenth of the way to each frame's step
};
