#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// Opacity and interactivity of a whole subtree: alphas multiply down nested groups; a
/// non-interactable group disables its buttons and sliders; a group that does not block
/// raycasts lets touches through its elements to what lies below (and to the game); a group
/// that is not focusable keeps its buttons and sliders out of the keyboard and gamepad focus
/// (UiFocus): a playfield's HUD, whose buttons answer keys of their own.
class CanvasGroup : public GameComponent {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    bool focusable = true;

    static void describe(ClassBuilder<CanvasGroup>& c);

    /// Combined state of the groups over an object (itself included), for live groups.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool focusable = true;
    };
    static State stateAt(const SceneObject& object);
};

} // namespace engine
