#pragma once
#include <functional>

#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

/// The pause of a mode without a pause panel of its own (the race, the axe arena, the air
/// battle). Escape, the pad's start and the window losing focus pause the game while the
/// owner says it is in play: the time scale goes to 0, the mixer holds every sound, and a
/// small panel (PAUSED, RESUME, MENU) shows on a canvas of its own, made at the first pause:
/// a child of the owner's object, or a scene root when the owner lies under a canvas (a
/// canvas inside another would draw and take the focus as part of it). The canvas is
/// navigable, with the focus starting on RESUME. Escape or start on the panel, or RESUME,
/// resumes; MENU runs `onLeave`. Focus coming back leaves the game paused on the panel.
class PauseOverlay : public engine::GameComponent {
public:
    /// True while the mode is in play (default: always); nothing pauses otherwise.
    std::function<bool()> canPause;
    /// The panel's MENU button (the mode's way back to the menu).
    std::function<void()> onLeave;

    static void describe(engine::ClassBuilder<PauseOverlay>& c);

    bool paused() const { return paused_; }
    /// The panel (PausePanel), nullptr before the first pause.
    engine::SceneObject* panel() const { return panel_.get(); }
    void Pause();
    void Resume();
    void onFrame() override;
    void onDestroy() override;

private:
    void build();
    engine::Ref<engine::SceneObject> panel_;
    bool paused_ = false;
    float scaleBefore_ = 1;
};
