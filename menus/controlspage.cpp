/*
 * Builds and runs the page that rebinds input actions. The first opening creates a row per action
 * with a key button and a pad button; a click calls Listen, which notes the action and device, and
 * onFrame hands the next suitable press to InputActions::rebind and reports the outcome. Every
 * wait ends through stopListening, whether by success, refusal, Escape, closing the page or
 * restoring defaults. A nonempty action_ marks the wait inside the page, while the statics waiting
 * and endedFrame report it to outside callers through listening().
 */
#include "menus/controlspage.h"

#include <cctype>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameStatic.h"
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

namespace {

// Mirrors a nonempty action_ for callers that have no page at hand; Listen and stopListening must
// change the two together.
GameStatic<bool> waiting{false};
/// The frame a wait ended in (+1): its Escape is the page's, not also the menu's back.
GameStatic<uint64_t> endedFrame{0};

constexpr float kRowHeight = 28;
constexpr int kPerColumn = 16;

SceneObject& element(World& world, const char* name, SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = world.createObject(name, &parent);
    o.setLayer(Layers::index("UI"));
    auto& r = o.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
}

UiText& label(World& world, SceneObject& parent, const std::string& value, const char* alignment, Color color) {
    SceneObject& o = element(world, "Text", parent, Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(0, 0));
    auto& r = *o.component<UiRect>();
    // Stretching the anchors to the parent's corners makes the zero size passed above mean "as
    // large as the parent".
    r.anchorMin = Vec2(0, 0);
    r.anchorMax = Vec2(1, 1);
    auto& t = o.addComponent<UiText>();
    t.text = value;
    t.fontSize = 17;
    t.alignment = alignment;
    t.color = color;
    return t;
}

} // namespace

void controlspage::describe(ClassBuilder<controlspage>& c) {
    c.fields(FIELD(rows), FIELD(message)).op("RestoreDefaults", &controlspage::RestoreDefaults);
}

// The stored frame is one higher so that 0 can mean "no wait has ended yet". A wait ended in frame
// 120 stores 121: this stays true for the rest of frame 120 and is false in 121, whichever
// component runs first.
bool controlspage::listening() { return waiting || endedFrame == uint64_t(GameTime::frameCount()) + 1; }

void controlspage::onActivate() {
    // Rows are built once and kept; refresh then picks up bindings changed since the last opening.
    if (rows_.empty()) build();
    refresh();
    say("Choose a key or a pad button, then press the new one", false);
}

// A page closed during a wait would otherwise leave the canvas navigation off and the menu's back
// key ignored.
void controlspage::onDeactivate() { stopListening(); }

void controlspage::build() {
    if (!rows) return;
    World& w = world();
    const auto& actions = InputActions::actions();
    for (size_t i = 0; i < actions.size(); ++i) {
        const auto& a = actions[i];
        const float column = (i / kPerColumn) == 0 ? 0.25f : 0.75f;
        // Measured down from the top edge to the row's middle: index 0 lies at -14, and index 17,
        // the second row of the right column, at -(1 + 0.5) * 28 = -42.
        const float y = -(float(i % kPerColumn) + 0.5f) * kRowHeight;
        SceneObject& row = element(w, a.name.c_str(), *rows, Vec2(column, 1), Vec2(0, y), Vec2(560, kRowHeight - 2));
        SceneObject& name = element(w, "Name", row, Vec2(0.5f, 0.5f), Vec2(-140, 0), Vec2(280, kRowHeight - 2));
        label(w, name, a.label, "middle-left", Color(0.9f, 0.93f, 0.95f, 1));
        Row r{a.name, {}, {}};
        for (bool pad : {false, true}) {
            SceneObject& b = element(w, pad ? "Pad" : "Key", row, Vec2(0.5f, 0.5f), Vec2(pad ? 215 : 65, 0),
                                     Vec2(pad ? 120 : 150, kRowHeight - 4));
            b.addComponent<UiImage>().color = pad ? Color(0.56f, 0.64f, 0.68f, 1) : Color(1, 0.84f, 0.31f, 1);
            // The action's name is copied into the handler, so a click does not depend on the
            // loop's reference.
            b.addComponent<UiButton>().addClickListener([this, action = a.name, pad] { Listen(action, pad); });
            UiText& t = label(w, b, "", "middle-center", Color(0.06f, 0.09f, 0.13f, 1));
            (pad ? r.pad : r.key) = Ref<UiText>(&t);
        }
        rows_.push_back(std::move(r));
    }
}

void controlspage::refresh() {
    for (auto& r : rows_) {
        const std::string key = InputActions::keyLabel(r.action), pad = InputActions::padLabel(r.action);
        if (r.key) r.key->text = key.empty() ? "-" : key;
        if (r.pad) r.pad->text = pad.empty() ? "-" : pad;
    }
}

void controlspage::say(const std::string& text, bool bad) {
    if (!message) return;
    message->text = text;
    message->color = bad ? Color(1, 0.45f, 0.4f, 1) : Color(0.8f, 0.85f, 0.88f, 1);
}

void controlspage::Listen(const std::string& action, bool pad) {
    const InputActions::Action* a = InputActions::find(action);
    if (!a) return;
    action_ = action;
    pad_ = pad;
    listenFrame_ = world().frame();
    waiting = true;
    // The focus keeps still while the page waits: the next arrow or A is the new binding.
    if (auto* canvas = object().componentInParent<Canvas>()) canvas->navigation = false;
    for (auto& r : rows_)
        if (r.action == action && (pad ? r.pad : r.key)) (pad ? r.pad : r.key)->text = "...";
    say(std::string("Press the new ") + (pad ? "pad button" : "key") + " for " + a->label + " (Escape cancels)",
        false);
}

void controlspage::stopListening() {
    // Without a wait nothing may be stamped: setting endedFrame here would make the menu skip a
    // back press that belongs to it.
    if (action_.empty()) return;
    action_.clear();
    waiting = false;
    endedFrame = uint64_t(GameTime::frameCount()) + 1;
    if (auto* canvas = object().componentInParent<Canvas>()) canvas->navigation = true;
    refresh();
}

void controlspage::RestoreDefaults() {
    stopListening();
    InputActions::restoreDefaults();
    // Needed even after stopListening, which refreshes only when a wait was on and does so before
    // the defaults return.
    refresh();
    say("Every action is back on its first keys and buttons", false);
}

void controlspage::onFrame() {
    if (action_.empty() || world().frame() == listenFrame_) return; // not the press that chose the row
    Input::pressedNames(pressed_);
    for (const auto& name : pressed_) {
        // Tested before the device filter, so Escape also cancels a wait for a pad button and can
        // never be bound here.
        if (name == "escape") {
            stopListening();
            say("Unchanged", false);
            return;
        }
        const bool isPad = name.rfind("joystick ", 0) == 0;
        // A press on the other device or the mouse is passed over and the wait goes on.
        if (isPad != pad_ || name.rfind("mouse", 0) == 0) continue;
        // The prefix "joystick " has 9 characters: "joystick b" becomes "b".
        const std::string input = isPad ? name.substr(9) : name;
        // A copy, because stopListening clears action_ before the messages below use the name.
        const std::string action = action_;
        const InputActions::Action* a = InputActions::find(action);
        // After a refusal this holds either the name of the action that owns the input or a
        // message to show; the lookup below tells them apart.
        std::string why;
        const bool done = InputActions::rebind(action, pad_, input, why);
        // Comes after the rebind so that its refresh already shows the new binding.
        stopListening();
        if (done) {
            say(std::string(a ? a->label : action) + " is now on " +
                    (pad_ ? InputActions::padLabel(action) : InputActions::keyLabel(action)),
                false);
        } else if (const InputActions::Action* other = InputActions::find(why)) {
            std::string shown = input;
            for (char& c : shown) c = char(std::toupper(static_cast<unsigned char>(c)));
            say(shown + " is " + other->label + "'s already: choose another", true);
        } else {
            say(why, true);
        }
        return;
    }
}
