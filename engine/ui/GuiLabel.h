#pragma once
#include <string>

#include "engine/core/GameComponent.h"

namespace engine {

/// A text drawn in the immediate-mode GUI pass every frame: debug readouts and labels that
/// need no layout. Screen pixels from the top-left corner.
class GuiLabel : public GameComponent {
public:
    Vec2 position{10, 10};
    Vec2 size{300, 40};
    std::string text;
    int fontSize = 18;
    Color color{1, 1, 1, 1};

    void onImmediateGui() override;
    static void describe(ClassBuilder<GuiLabel>& c);
};

} // namespace engine
