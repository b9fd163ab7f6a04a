/*
 * Forwards its reflected fields to ImmediateGui::label on each GUI pass, so edited values show at
 * the next draw.
 */
#include "engine/ui/GuiLabel.h"

#include "engine/core/ClassBuilder.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {

void GuiLabel::onImmediateGui() { ImmediateGui::label(position, size, text, fontSize, color); }

void GuiLabel::describe(ClassBuilder<GuiLabel>& c) {
    c.fields(FIELD(position), FIELD(size), FIELD(text), FIELD(fontSize), FIELD(color));
}

} // namespace engine
