#pragma once
#include "engine/core/GameComponent.h"
#include "engine/ui/UiPointer.h"

namespace engine {

/// Lets the player drag a UI element around: each drag event moves the element's UiRect by
/// the pointer's delta, turned from screen pixels into the canvas's reference units.
class UiDragMover : public GameComponent, public UiPointerReceiver {
public:
    int drags = 0; ///< drag events taken (for scripts and the inspector)

    void onDrag(const UiPointerEvent& e) override;
    static void describe(ClassBuilder<UiDragMover>& c);
};

} // namespace engine
