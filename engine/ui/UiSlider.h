#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/UiPointer.h"

namespace engine {

/// A horizontal slider from minValue (left) to maxValue (right). Dragging or tapping on it
/// sets the value from the pointer's x; every change runs onValueChanged with the value as
/// the argument. fillRect's right anchor and handleRect's anchors follow the value.
class UiSlider : public GameComponent, public UiPointerReceiver {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<UiBinding> onValueChanged;
    Ref<SceneObject> fillRect;
    Ref<SceneObject> handleRect;

    static void describe(ClassBuilder<UiSlider>& c);

    /// Clamps (and rounds for whole numbers); runs the bindings when the value changed.
    void setValue(float v);
    /// Sets without running the bindings.
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    bool isInteractable() const;
    void addValueListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }

    void onCreate() override;
    void onPointerDown(const UiPointerEvent& e) override;
    void onDrag(const UiPointerEvent& e) override;
    bool acceptsPointer() const override { return isInteractable(); }

private:
    float clampValue(float v) const;
    void setFromPointer(Vec2 position);
    void updateVisuals();
    std::vector<std::function<void(float)>> listeners_;
};

} // namespace engine
