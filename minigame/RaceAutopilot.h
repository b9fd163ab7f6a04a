#pragma once
#include "engine/core/GameComponent.h"

/// Drives the runner's stick for an unattended race (the attract loop and the automated
/// end-to-end run): straight for the finish while the doll sings, hands off the stick a
/// moment before the doll can turn, and off while it looks. It works through the input
/// axes, so the runner sees it exactly as keys or a pad.
class RaceAutopilot : public engine::GameComponent {
public:
    float lane = 0.0f;     ///< world x the runner keeps to (m)
    float margin = 0.15f;  ///< s before the green phase ends that the stick is let go

    static void describe(engine::ClassBuilder<RaceAutopilot>& c);

    void onFrame() override;
    void onDeactivate() override;

    /// Whether the stick may be moved now, given the doll's state.
    static bool mayRun(bool redPhase, bool greenOver, float greenLeft, float margin);
};
