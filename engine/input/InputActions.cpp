/*
 * Loads a JSON table that ties named actions to keys and gamepad buttons, lays the player's stored
 * bindings over it, and answers queries from the result. The state is one static table, filled by
 * the first query that needs it. Parsing builds a separate table and moves it in only once every
 * check has passed. Pressed and held queries ask Input about each bound name, so nothing here
 * handles device events. Rebinding changes the table and the settings store together, and a
 * revision counter tells callers that bindings may have changed.
 */
#include "engine/input/InputActions.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/AssetCache.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// The counter has to keep rising when the rest is replaced, so both loadText and reset carry it
// over by hand.
struct Table {
    bool loaded = false;
    std::vector<InputActions::Action> actions;
    std::map<std::string, std::vector<std::string>, std::less<>> live; ///< group -> groups live with it
    std::map<std::string, std::string, std::less<>> padGlyphs;
    uint64_t revision = 0;
};

// The reset hook is registered once, on the first call, through the initializer of a static. The
// table is constructed before it, so the hook finds it ready when it calls back in here.
Table& table() {
    static Table t;
    static const bool registered = [] {
        StaticState::onReset([] { InputActions::reset(); });
        return true;
    }();
    (void)registered;
    return t;
}

// tolower is undefined for negative char values, hence the casts to unsigned char.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string storeKey(const InputActions::Action& a, bool pad) { return "bind." + a.name + (pad ? ".pad" : ".key"); }

// Pad lists should change only through here, so that padInputs stays in step with pads: "a" gives
// "joystick a", the form Input is asked for.
void setPads(InputActions::Action& a, std::vector<std::string> pads) {
    a.pads = std::move(pads);
    a.padInputs.clear();
    for (const auto& p : a.pads) a.padInputs.push_back("joystick " + p);
}

// One listing is enough, in either direction: if "hud" lists "drive" but "drive" does not list
// "hud", they still count as live together. A group that does not list itself lets its own actions
// share an input.
bool liveTogether(const Table& t, const std::string& g1, const std::string& g2) {
    const auto it = t.live.find(g1);
    if (it != t.live.end() && std::find(it->second.begin(), it->second.end(), g2) != it->second.end()) return true;
    const auto back = t.live.find(g2);
    return back != t.live.end() && std::find(back->second.begin(), back->second.end(), g1) != back->second.end();
}

// Gives the name of the first conflicting action in table order, or "". `self` must be an element
// of t.actions, not a copy: it is skipped by address, and a copy would conflict with its own
// original.
std::string conflictIn(const Table& t, const InputActions::Action& self, bool pad, std::string_view input) {
    for (const auto& other : t.actions) {
        if (&other == &self || !liveTogether(t, self.group, other.group)) continue;
        for (const auto& have : pad ? other.pads : other.keys)
            if (equalNoCase(have, input)) return other.name;
    }
    return "";
}

/// The player's stored bindings over the table's, each checked.
void applyStored(Table& t) {
    for (auto& a : t.actions) {
        for (bool pad : {false, true}) {
            const std::string key = storeKey(a, pad);
            // Nothing stored is the normal case and leaves the table's binding without a log line.
            if (SettingsStore::typeOf(key) == SettingsStore::Type::None) continue;
            const std::string value = SettingsStore::getString(key);
            const bool named = pad ? InputActions::isPadName(value) : InputActions::isKeyName(value);
            std::string why;
            if (SettingsStore::typeOf(key) != SettingsStore::Type::String) why = "is not a string";
            else if (!named) why = "\"" + Log::excerpt(value) + "\" is not a " + (pad ? "gamepad button" : "key");
            else if (const std::string other = conflictIn(t, a, pad, value); !other.empty())
                why = "\"" + value + "\" is " + other + "'s already";
            if (!why.empty()) {
                Log::write("settings: " + key + " " + why + "; " + a.name + " keeps its default");
                continue;
            }
            // One stored input replaces the whole list: keys ["X", "Space"] with "C" stored become
            // just ["C"].
            if (pad) setPads(a, {value});
            else a.keys = {value};
        }
    }
}

// A missing field counts as an empty list and succeeds. The reason starts with the field name, so
// callers can prefix the place: "keys: not a list" becomes "actions[2].keys: not a list".
bool readStrings(const nlohmann::json& j, const char* field, std::vector<std::string>& out, std::string& why) {
    out.clear();
    if (!j.contains(field)) return true;
    if (!j[field].is_array()) {
        why = std::string(field) + ": not a list";
        return false;
    }
    for (const auto& s : j[field]) {
        if (!s.is_string()) {
            why = std::string(field) + ": not a list of names";
            return false;
        }
        out.push_back(s.get<std::string>());
    }
    return true;
}

} // namespace

bool InputActions::loadText(std::string_view text, const std::string& name, std::string& error) {
    nlohmann::json j;
    if (!JsonText::parse(text, name, j, error)) return false;
    // Everything goes into this local table, so any early return leaves the live one untouched.
    Table t;
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    if (!j.is_object() || !j.contains("actions") || !j["actions"].is_array()) return fail("actions: missing or not a list");
    if (j.contains("groups")) {
        if (!j["groups"].is_object()) return fail("groups: not an object");
        for (const auto& [group, with] : j["groups"].items()) {
            std::vector<std::string> groups;
            std::string why;
            if (!readStrings(j["groups"], group.c_str(), groups, why)) return fail("groups." + why);
            t.live[group] = groups;
        }
    }
    // Glyphs only affect labels, so an entry that is not a string is skipped instead of failing
    // the load.
    if (j.contains("padGlyphs") && j["padGlyphs"].is_object())
        for (const auto& [pad, glyph] : j["padGlyphs"].items())
            if (glyph.is_string()) t.padGlyphs[pad] = glyph.get<std::string>();
    for (size_t i = 0; i < j["actions"].size(); ++i) {
        const auto& a = j["actions"][i];
        const std::string at = "actions[" + std::to_string(i) + "]";
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty())
            return fail(at + ".name: missing");
        Action action;
        action.name = a["name"].get<std::string>();
        for (const auto& other : t.actions)
            if (other.name == action.name) return fail(at + ".name: \"" + action.name + "\" twice");
        action.label = a.value("label", action.name);
        action.group = a.value("group", "");
        // Groups have to be read before the actions for this check. An action without a group has
        // the group "", which is refused unless the table defines that name.
        if (!t.live.count(action.group)) return fail(at + ".group: \"" + action.group + "\" is not a group");
        std::string why;
        std::vector<std::string> pads;
        if (!readStrings(a, "keys", action.keys, why) || !readStrings(a, "pad", pads, why)) return fail(at + "." + why);
        for (const auto& k : action.keys)
            if (!isKeyName(k)) return fail(at + ".keys: \"" + k + "\" is not a key");
        for (const auto& p : pads)
            if (!isPadName(p)) return fail(at + ".pad: \"" + p + "\" is not a gamepad button");
        setPads(action, pads);
        // The defaults are copied before applyStored runs, so they hold the table's own lists for
        // restoreDefaults.
        action.defaultKeys = action.keys;
        action.defaultPads = action.pads;
        t.actions.push_back(std::move(action));
    }
    applyStored(t);
    Table& live = table();
    t.loaded = true;
    // Counting on from the live table makes the new revision differ from the one callers last saw.
    t.revision = live.revision + 1;
    live = std::move(t);
    return true;
}

void InputActions::ensureLoaded() {
    Table& t = table();
    if (t.loaded) return;
    // Set before reading, so a missing or broken table is not read and logged again by every
    // query.
    t.loaded = true; // once per reset, even when it fails
    const auto file = AssetCache::contentRoot() / kTableFile;
    std::error_code ec;
    // With the error_code overload a file system error does not throw; it reads as no table.
    if (!std::filesystem::exists(file, ec)) return; // content without a table: the callers' own keys
    std::string error;
    nlohmann::json json;
    if (!JsonText::read(file, json, error) || !loadText(json.dump(), kTableFile, error))
        Log::write("input: " + error + "; the actions have no bindings");
}

void InputActions::reset() {
    Table& t = table();
    const uint64_t revision = t.revision + 1;
    t = Table{};
    t.revision = revision;
}

const std::vector<InputActions::Action>& InputActions::actions() {
    ensureLoaded();
    return table().actions;
}

// The name must match exactly, case included. The pointer aims into the live table, so do not keep
// it across loadText or reset, which replace the actions.
const InputActions::Action* InputActions::find(std::string_view name) {
    for (const auto& a : actions())
        if (a.name == name) return &a;
    return nullptr;
}

// One input going down is enough, even while another of the same action is already held.
bool InputActions::pressed(std::string_view name) {
    const Action* a = find(name);
    if (!a) return false;
    for (const auto& k : a->keys)
        if (Input::keyPressed(k)) return true;
    for (const auto& p : a->padInputs)
        if (Input::keyPressed(p)) return true;
    return false;
}

bool InputActions::held(std::string_view name) {
    const Action* a = find(name);
    if (!a) return false;
    for (const auto& k : a->keys)
        if (Input::keyHeld(k)) return true;
    for (const auto& p : a->padInputs)
        if (Input::keyHeld(p)) return true;
    return false;
}

std::string InputActions::keyLabel(std::string_view name) {
    const Action* a = find(name);
    if (!a || a->keys.empty()) return "";
    std::string s = a->keys.front();
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string InputActions::padLabel(std::string_view name) {
    const Action* a = find(name);
    if (!a || a->pads.empty()) return "";
    const auto& glyphs = table().padGlyphs;
    // A pad button without a glyph falls through to capitals: "dpup" may show "D^" while
    // "leftshoulder" shows "LEFTSHOULDER".
    if (const auto it = glyphs.find(a->pads.front()); it != glyphs.end()) return it->second;
    std::string s = a->pads.front();
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string InputActions::conflictOf(std::string_view name, bool pad, std::string_view input) {
    // find also loads the table, so it has to come before table() is handed to conflictIn.
    const Action* a = find(name);
    return a ? conflictIn(table(), *a, pad, input) : "";
}

// All checks come before the first change, so a refusal leaves both the binding and the store as
// they were. Binding an action to an input it already has passes, since conflictIn skips the
// action itself.
bool InputActions::rebind(std::string_view name, bool pad, std::string_view input, std::string& why) {
    ensureLoaded();
    Table& t = table();
    auto it = std::find_if(t.actions.begin(), t.actions.end(), [&](const Action& a) { return a.name == name; });
    if (it == t.actions.end()) {
        why = "no action " + std::string(name);
        return false;
    }
    if (!(pad ? isPadName(input) : isKeyName(input))) {
        why = "\"" + std::string(input) + "\" is not a " + (pad ? "gamepad button" : "key");
        return false;
    }
    if (const std::string other = conflictIn(t, *it, pad, input); !other.empty()) {
        why = other;
        return false;
    }
    if (pad) setPads(*it, {std::string(input)});
    else it->keys = {std::string(input)};
    // Stored under a key such as "bind.fire.pad", which applyStored reads at the next load.
    SettingsStore::setString(storeKey(*it, pad), input);
    ++t.revision;
    return true;
}

void InputActions::restoreDefaults() {
    ensureLoaded();
    Table& t = table();
    for (auto& a : t.actions) {
        a.keys = a.defaultKeys;
        setPads(a, a.defaultPads);
        // Deleting the entries matters as much as resetting the lists: otherwise the next load
        // would apply the old bindings again.
        SettingsStore::deleteKey(storeKey(a, false));
        SettingsStore::deleteKey(storeKey(a, true));
    }
    ++t.revision;
}

// Does not load the table, so the number can still rise when the first query does.
uint64_t InputActions::revision() { return table().revision; }

bool InputActions::isKeyName(std::string_view input) {
    if (input.empty()) return false;
    // SDL wants a null-terminated string, which a string_view does not promise, so the name is
    // copied first.
    return SDL_GetScancodeFromName(std::string(input).c_str()) != SDL_SCANCODE_UNKNOWN;
}

bool InputActions::isPadName(std::string_view input) {
    if (input.empty()) return false;
    return SDL_GameControllerGetButtonFromString(std::string(input).c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

} // namespace engine
