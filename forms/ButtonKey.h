#pragma once
#include <string>

#include "engine/core/GameComponent.h"

/// A keyboard key and a gamepad button for an on-screen button: pressing `key` (or `padKey`)
/// presses the button on the same object, but only while the button is shown (its panel
/// active) and interactable. In one frame at most one keyed button is pressed, whatever keys
/// are down, so a key can never start two transformations at once nor reach a button the
/// player cannot see: the one of the highest `priority` among those whose key went down (on a
/// tie, the first in frame order), pressed once every keyed button has had its frame. A colour
/// swatch, shown over the form buttons for a moment, takes the D-pad from them that way.
///
/// With `hold` set the key is the finger on a hold-to-fire button instead: key down runs the
/// button's press bindings, key up (or the button going away) its release bindings.
///
/// With `action` set, the keys and pad buttons are the action's (InputActions: the table's, or
/// the player's own), and `key` and `padKey` are not read.
class ButtonKey : public engine::GameComponent {
public:
    std::string action; ///< an action of the table, e.g. "to-robot"; empty: `key` and `padKey`
    std::string key;    ///< an input key name, e.g. "1", "R", "F"
    std::string padKey; ///< a gamepad button, e.g. "joystick a"; empty for none
    bool hold = false;  ///< the key holds the button (hold-to-fire) instead of clicking it
    int priority = 0;   ///< wins over the keyed buttons of a lower priority in the same frame

    static void describe(engine::ClassBuilder<ButtonKey>& c);

    void onFrame() override;
    void onLateFrame() override;
    void onDeactivate() override;

private:
    bool pressedNow() const;
    bool down() const;
    bool holding_ = false;
};
