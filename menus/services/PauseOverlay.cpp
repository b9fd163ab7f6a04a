/*
 * Halts a running mode and lays a screen with two buttons over it. The first Pause builds that
 * screen; later ones reuse it, switching it through its canvas, the parent of panel_. The paused_
 * flag lets Pause and Resume act only in turn, which keeps the saved time scale and the audio hold
 * paired. onFrame drives both from the pause input or a loss of focus, the mode can refuse a pause
 * through canPause, and onLeave tells it that the menu was chosen.
 */
#include "menus/services/PauseOverlay.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

using namespace engine;

void PauseOverlay::describe(ClassBuilder<PauseOverlay>& c) {
    c.op("Pause", &PauseOverlay::Pause).op("Resume", &PauseOverlay::Resume);
}

namespace {

SceneObject& element(World& world, const char* name, SceneObject* parent, Vec2 pos, Vec2 size) {
    SceneObject& o = world.createObject(name, parent);
    o.setLayer(Layers::index("UI"));
    auto& r = o.addComponent<UiRect>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
}

void label(World& world, SceneObject& parent, const char* value, int fontSize) {
    SceneObject& o = element(world, "Text", &parent, Vec2(0, 0), Vec2(0, 0));
    auto& r = *o.component<UiRect>();
    // Anchors from 0 to 1 tie the text's area to its parent, so one helper serves the title and
    // both buttons.
    r.anchorMin = Vec2(0, 0);
    r.anchorMax = Vec2(1, 1);
    auto& t = o.addComponent<UiText>();
    t.text = value;
    t.fontSize = fontSize;
    t.alignment = "middle-center";
    t.color = Color(1, 1, 1, 1);
}

} // namespace

void PauseOverlay::build() {
    World& w = world();
    // An owner already under a canvas gets the pause canvas as a scene root, otherwise as its
    // child. Only the root can outlive the owner, which is why onDestroy switches the canvas off.
    const bool underCanvas = object().componentInParent<Canvas>() != nullptr;
    SceneObject& canvasObject = w.createObject("PauseCanvas", underCanvas ? nullptr : &object());
    canvasObject.setLayer(Layers::index("UI"));
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.sortOrder = 50; // above the mode's own screens
    canvas.navigation = true; // the arrows, the D-pad and Return reach RESUME and MENU
    auto& whole = canvasObject.addComponent<UiRect>();
    whole.anchorMin = Vec2(0, 0);
    whole.anchorMax = Vec2(1, 1);
    whole.sizeDelta = Vec2(0, 0);
    SceneObject& panel = element(w, "PausePanel", &canvasObject, Vec2(0, 0), Vec2(0, 0));
    panel.component<UiRect>()->anchorMin = Vec2(0, 0);
    panel.component<UiRect>()->anchorMax = Vec2(1, 1);
    // Black at 0.6 alpha darkens the mode's picture but leaves it visible.
    panel.addComponent<UiImage>().color = Color(0, 0, 0, 0.6f);
    SceneObject& title = element(w, "Title", &panel, Vec2(0, 160), Vec2(900, 90));
    label(w, title, "PAUSED", 64);
    // Returns the button so that the caller can set its focus. Buttons are 90 high and placed 120
    // apart, which leaves a gap of 30.
    auto button = [&](const char* name, const char* text, float y, std::function<void()> run) -> UiButton& {
        SceneObject& b = element(w, name, &panel, Vec2(0, y), Vec2(360, 90));
        b.addComponent<UiImage>().color = Color(0.16f, 0.42f, 0.82f, 1);
        auto& button = b.addComponent<UiButton>();
        button.addClickListener(std::move(run));
        label(w, b, text, 36);
        return button;
    };
    button("ResumeButton", "RESUME", 0, [this] { Resume(); }).defaultFocus = true;
    // Resume comes first so that the time scale and the sounds are restored before onLeave takes
    // over. Without an onLeave the button only resumes.
    button("MenuButton", "MENU", -120, [this] {
        Resume();
        if (onLeave) onLeave();
    });
    panel_ = Ref<SceneObject>(&panel);
}

void PauseOverlay::Pause() {
    // A second pass would save the scale of 0 set below and lose the mode's own.
    if (paused_) return;
    if (!panel_) build();
    paused_ = true;
    scaleBefore_ = GameTimeScale::get();
    GameTimeScale::set(0);
    AudioMixer::get().pauseGame();
    panel_->parent()->setActive(true);
    panel_->setActive(true);
}

void PauseOverlay::Resume() {
    if (!paused_) return;
    paused_ = false;
    if (panel_) panel_->parent()->setActive(false);
    // A mode paused at 0.5 goes on at 0.5. One whose scale was already 0 goes on at 1, so resuming
    // always sets time moving.
    GameTimeScale::set(scaleBefore_ > 0 ? scaleBefore_ : 1.0f);
    AudioMixer::get().resumeGame();
}

void PauseOverlay::onFrame() {
    // The action table's "pause" (the player's binding) when it has one, else Escape and start.
    const bool back = InputActions::find("pause") ? InputActions::pressed("pause")
                                                  : Input::keyPressed("Escape") || Input::keyPressed("Joystick Start");
    // One branch runs per frame, so a single press cannot resume and pause again at once. While
    // paused, lost focus and canPause play no part.
    if (paused_) {
        if (back) Resume();
    } else if ((back || Input::focusLost()) && (!canPause || canPause())) {
        Pause();
    }
}

void PauseOverlay::onDestroy() {
    // A mode left from its pause panel leaves no hold on the next scene's sounds.
    if (paused_) AudioMixer::get().resumeGame();
    // A canvas made as a scene root outlives its owner: it must not offer buttons that call it.
    if (panel_ && panel_->parent()) panel_->parent()->setActive(false);
}
