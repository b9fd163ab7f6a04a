/*
 * Shows the key or pad label of an input action and hides it while the other kind of device is in
 * use. Each frame compares the bindings' revision with the one last written, then switches
 * visibility from the last input source.
 */
#include "engine/ui/ActionLabel.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace engine {

void ActionLabel::describe(ClassBuilder<ActionLabel>& c) { c.fields(FIELD(action), FIELD(pad), FIELD(followDevice)); }

void ActionLabel::onActivate() {
    write();
    // Matches neither 0 nor 1, so the next show() applies its state even if unchanged.
    shown_ = -1;
    onFrame();
}

void ActionLabel::onFrame() {
    if (written_ != InputActions::revision()) write();
    if (!followDevice) return;
    const Input::Source source = Input::lastSource();
    // Before any input, key and pad labels both show.
    show(source == Input::Source::None || source == (pad ? Input::Source::Pad : Input::Source::Keys));
}

void ActionLabel::show(bool shown) {
    if (shown_ == int(shown)) return;
    shown_ = int(shown);
    if (auto* text = object().component<UiText>()) text->setEnabled(shown);
    if (SceneObject* cap = object().parent())
        if (auto* image = cap->component<UiImage>()) image->setEnabled(shown);
}

void ActionLabel::write() {
    if (action.empty()) return; // a cap that only shows and hides; an action set later is written then
    InputActions::ensureLoaded();
    written_ = InputActions::revision();
    auto* text = object().component<UiText>();
    if (!text) return;
    const std::string label = pad ? InputActions::padLabel(action) : InputActions::keyLabel(action);
    // An action without a label keeps the text already there.
    if (!label.empty() && text->text != label) text->text = label;
}

} // namespace engine
