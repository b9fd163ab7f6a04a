#include "engine/ui/ActionLabel.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputActions.h"
#include "engine/ui/UiText.h"

namespace engine {

void ActionLabel::describe(ClassBuilder<ActionLabel>& c) { c.fields(FIELD(action), FIELD(pad)); }

void ActionLabel::onActivate() { write(); }

void ActionLabel::onFrame() {
    if (written_ != InputActions::revision()) write();
}

void ActionLabel::write() {
    InputActions::ensureLoaded();
    written_ = InputActions::revision();
    auto* text = object().component<UiText>();
    if (!text) return;
    const std::string label = pad ? InputActions::padLabel(action) : InputActions::keyLabel(action);
    if (!label.empty() && text->text != label) text->text = label;
}

} // namespace engine
