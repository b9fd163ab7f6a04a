#pragma once
#include <functional>

#include "engine/core/GameComponent.h"

namespace engine {
class SceneObject;
}

/// The pause of a mode without a pause panel of its own (the race, the axe arena, the air
/// battle). Escape, the pad's start and the window losing focus pause the game while the
/// owner says it is in play: the time scale goes to 0, the mixer holds every sound, and a
/// small panel (PAUSED, RESUME, MENU) shows on a canvas of its own, made at the first pause.
/// Escape or start on the panel, or RESUME, resumes; MENU runs `onLeave`. Focus coming back
/// leaves the game paused on the panel.
class PauseOverlay : public engine::GameComponent {
public:
    /// True while the mode is in play (default: always); nothing pauses otherwise.
    std::function<bool()> canPause;
    /// The panel's MENU button (the mode's way back to the menu).
    std::function<void()> onLeave;

    static void describe(engine::ClassBuilder<PauseOverlay>& c);

    bool paused() const { return paused_; }
    void Pause();
    void Resume();
    void onFrame() override;
    void onDestroy() override;

private:
    void build();
    engine::SceneObject* panel_ = nullptr;
    bool paused_ = false;
    float scaleBefore_ = 1;
};
