#include "engine/ui/GuiLabel.h"

#include "engine/ui/ImmediateGui.h"

namespace engine {

void GuiLabel::onImmediateGui() { ImmediateGui::label(position, size, text, fontSize, color); }

void GuiLabel::describe(ClassBuilder<GuiLabel>& c) {
    c.field("position", &GuiLabel::position)
        .field("size", &GuiLabel::size)
        .field("text", &GuiLabel::text)
        .field("fontSize", &GuiLabel::fontSize)
        .field("color", &GuiLabel::color);
}

} // namespace engine
