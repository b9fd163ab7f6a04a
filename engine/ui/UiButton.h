#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class UiGraphic;

/// A button. A tap (press and release over it) runs onClick; putting a finger down runs
/// onPress and lifting it runs onRelease (hold-to-fire). A button that is not interactable
/// (itself or through a CanvasGroup) takes touches but runs nothing. Its graphic (the
/// targetGraphic object's, else its own) is tinted normal, pressed or disabled.
/// The console's press / hold / release call the operations "press", "hold", "release".
class UiButton : public GameComponent, public UiPointerReceiver {
public:
    bool interactable = true;
    /// The panel's main button: the keyboard and gamepad focus starts here (UiFocus).
    bool defaultFocus = false;
    std::vector<UiBinding> onClick;
    std::vector<UiBinding> onPress;
    std::vector<UiBinding> onRelease;
    Ref<SceneObject> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void describe(ClassBuilder<UiButton>& c);

    /// Runs the click bindings and listeners, if interactable.
    void press();
    /// Runs the press bindings (finger down), if interactable.
    void hold();
    /// Runs the release bindings (finger up), if interactable or held.
    void release();

    /// Interactable itself and through every CanvasGroup above it.
    bool isInteractable() const;
    bool held() const { return held_; }
    /// Code listeners, run after the bindings.
    void addClickListener(std::function<void()> f) { clickListeners_.push_back(std::move(f)); }

    void onPointerDown(const UiPointerEvent& e) override;
    void onPointerUp(const UiPointerEvent& e, bool inside) override;
    bool acceptsPointer() const override { return isInteractable(); }
    void onLateFrame() override;
    void onDeactivate() override;

private:
    UiGraphic* graphic() const;
    bool held_ = false;
    std::vector<std::function<void()>> clickListeners_;
};

} // namespace engine
