#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's named actions ("accept", "pause", "fire", "to-robot" ...) and what each is bound
/// to: keyboard keys by their place (SDL's scancode names, "W" is the key left of E on every
/// layout) and gamepad buttons (SDL's game controller names, "a", "dpup", "leftshoulder").
///
/// The table is content (`tables/actions.json` under the content root, read at the first use):
///
///     {"groups": {"menu": ["menu"], "hud": ["hud", "drive"], "drive": ["drive", "hud"]},
///      "padGlyphs": {"dpup": "D^"},
///      "actions": [{"name": "fire", "label": "FIRE", "group": "drive", "keys": ["X"], "pad": ["a"]}]}
///
/// Each action belongs to a group; a group lists the groups that are live at the same time as
/// it (itself included): two actions of such groups cannot share a key or a pad button. The
/// player's own bindings live in the store, `bind.<action>.key` and `bind.<action>.pad` (one
/// input each, in place of the table's list). A stored binding that names no key or pad
/// button, or that another live action already has, is refused with one log line naming the
/// store key, and the action keeps its default: the other bindings are kept.
class InputActions {
public:
    struct Action {
        std::string name, label, group;
        std::vector<std::string> keys;        ///< key names, as Input reads them
        std::vector<std::string> pads;        ///< SDL game controller button names
        std::vector<std::string> padInputs;   ///< the same as Input names them ("joystick a")
        std::vector<std::string> defaultKeys, defaultPads;
    };

    static constexpr const char* kTableFile = "tables/actions.json";

    /// Reads the table from text (`name` names it in errors) and applies the stored bindings.
    /// False with "<name>: <field>: <why>" for a table that is not one (the old table stays).
    static bool loadText(std::string_view text, const std::string& name, std::string& error);
    /// Reads the content's table if it has not been read since the last reset. A broken table
    /// is one log line, a missing one none; every query then answers as for an unknown action
    /// (callers with keys of their own use those).
    static void ensureLoaded();
    /// Forgets the table (the next use reads it again). Static resets call it too.
    static void reset();

    static const std::vector<Action>& actions();
    static const Action* find(std::string_view name);
    /// A key or a pad button of the action went down this frame / is down.
    static bool pressed(std::string_view name);
    static bool held(std::string_view name);

    /// What the action is bound to, for a button's glyph: its first key ("X") or the glyph
    /// of its first pad button ("D^", else the button's name in capitals); "" for none.
    static std::string keyLabel(std::string_view name);
    static std::string padLabel(std::string_view name);

    /// The live action other than `name` that already has this input (a key, or a pad button
    /// when `pad`), or "" when none does.
    static std::string conflictOf(std::string_view name, bool pad, std::string_view input);
    /// Binds the action's key (or pad button) to `input` alone and stores it. Refused (false)
    /// when `input` names no key or pad button (`why` says so) or a live action has it (`why`
    /// names that action).
    static bool rebind(std::string_view name, bool pad, std::string_view input, std::string& why);
    /// Every action back to the table's bindings; the stored bindings are deleted.
    static void restoreDefaults();
    /// Counts the changes of bindings, so that a label can tell when to write itself again.
    static uint64_t revision();

    /// Whether a name is a key of the keyboard / a button of the game controller.
    static bool isKeyName(std::string_view input);
    static bool isPadName(std::string_view input);
};

} // namespace engine
