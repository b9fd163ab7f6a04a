/*
 * Builds a controller asset from JSON: parameters, then named clips, then layers with their states
 * and transitions. That order matters, because names are resolved to indices or clip pointers as
 * they are read, so whatever is referred to must already be in place. Each problem ends the load
 * with a message and a null pointer, and no partly built asset is returned. Loading from disk adds
 * only the file reading and a short name for messages, then takes the same path as JSON already in
 * memory.
 */
#include "engine/anim/AnimationControllerAsset.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/AssetCache.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine {

// A linear search that compares names exactly, case included. The reader uses it both to refuse
// duplicate states and to resolve names, with -1 as the answer for "not there".
int AnimationLayer::stateIndex(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

// The result is a position in `parameters`, and conditions store it, so the list must keep its
// order once they are read.
int AnimationControllerAsset::parameterIndex(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return int(i);
    return -1;
}

void AnimationControllerAsset::reportOnce(const std::string& line) const {
    // `insert` reports true only for a line not yet in the set, so a problem met every frame is
    // logged once. Lines that differ in any character count as separate reports.
    if (reported_.insert(line).second) Log::write(line);
}

namespace {

// Accepts words and symbols for the four modes. On an unknown word it returns false without
// touching `m`.
bool readMode(const std::string& s, AnimationCondition::Mode& m) {
    using M = AnimationCondition::Mode;
    if (s == "true" || s == "if" || s == "set") m = M::IfTrue;
    else if (s == "false" || s == "ifnot") m = M::IfFalse;
    else if (s == "greater" || s == ">") m = M::Greater;
    else if (s == "less" || s == "<") m = M::Less;
    else return false;
    return true;
}

} // namespace

std::shared_ptr<AnimationControllerAsset> AnimationControllerAsset::fromJson(const nlohmann::json& j, std::string file,
                                                                             std::string& error) {
    // A value of the wrong type ("speed": "fast") throws inside the JSON library: it is a
    // broken file like any other, reported and refused.
    try {
        return parse(j, file, error);
    } catch (const nlohmann::json::exception& e) {
        error = file + ": a value has the wrong type (" + e.what() + ")";
        return nullptr;
    }
}

std::shared_ptr<AnimationControllerAsset> AnimationControllerAsset::parse(const nlohmann::json& j, const std::string& file,
                                                                          std::string& error) {
    // Sets the message with the file in front and returns a null pointer, so each check can report
    // and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = file + ": " + what;
        return std::shared_ptr<AnimationControllerAsset>();
    };
    if (!j.is_object()) return fail("a controller is a JSON object");
    auto a = std::make_shared<AnimationControllerAsset>();
    a->file = file;
    // Without a "controller" entry the file's stem is the name: "anim/guard.json" gives "guard".
    a->name = j.value("controller", std::filesystem::path(file).stem().string());

    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return fail("\"parameters\" is not an array");
        for (const auto& pj : j["parameters"]) {
            if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string()) return fail("a parameter needs a \"name\"");
            AnimationParameter p;
            p.name = pj["name"].get<std::string>();
            const std::string type = pj.value("type", std::string("bool"));
            if (type == "bool") p.type = ParameterType::Bool;
            else if (type == "trigger") p.type = ParameterType::Trigger;
            else if (type == "float") p.type = ParameterType::Float;
            else return fail("parameter \"" + p.name + "\": unknown type \"" + type + "\" (bool, trigger, float)");
            if (pj.contains("default")) {
                const auto& d = pj["default"];
                // Defaults are kept as floats whatever the parameter's type, so true is stored as
                // 1.
                if (d.is_boolean()) p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else if (d.is_number()) p.defaultValue = d.get<float>();
                else return fail("parameter \"" + p.name + "\": \"default\" must be a bool or a number");
            }
            // Checked before the parameter is added, otherwise it would find itself.
            if (a->parameterIndex(p.name) >= 0) return fail("parameter \"" + p.name + "\" is declared twice");
            a->parameters.push_back(std::move(p));
        }
    }

    // Lives only while the asset is read. States that name the same clip share one object, and a
    // clip that no state names is released on return.
    std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> clips;
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) return fail("\"clips\" is an object of named clips");
        for (auto& [name, cj] : j["clips"].items()) {
            std::string err;
            auto clip = AnimationClip::fromJson(cj, name, err);
            if (!clip) return fail(err);
            clips[name] = std::move(clip);
        }
    }

    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return fail("a controller needs \"layers\" (an array with at least one layer)");
    for (const auto& lj : j["layers"]) {
        if (!lj.is_object()) return fail("a layer is an object");
        AnimationLayer layer;
        // An unnamed layer is called after its position, as the size is taken before it is added:
        // the first is "Layer 0".
        layer.name = lj.value("name", "Layer " + std::to_string(a->layers.size()));
        const std::string where = "layer \"" + layer.name + "\"";
        if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty())
            return fail(where + " needs \"states\"");
        // All states of the layer are read before its default and transitions, which may name any
        // of them, including later ones.
        for (const auto& sj : lj["states"]) {
            if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
                return fail(where + ": a state needs a \"name\"");
            AnimationState s;
            s.name = sj["name"].get<std::string>();
            if (layer.stateIndex(s.name) >= 0) return fail(where + ": state \"" + s.name + "\" is declared twice");
            // A missing or null clip is allowed and leaves the state without one.
            if (sj.contains("clip") && !sj["clip"].is_null()) {
                const auto& cj = sj["clip"];
                std::string err;
                if (cj.is_object()) {
                    s.clip = AnimationClip::fromJson(cj, s.name, err);
                } else if (cj.is_string()) {
                    const std::string ref = cj.get<std::string>();
                    // The controller's own clips are looked up first, so one of them hides an
                    // asset of the same name; only an unmatched name goes to the asset cache.
                    if (auto it = clips.find(ref); it != clips.end()) s.clip = it->second;
                    else s.clip = AssetCache::load<AnimationClip>(ref, err);
                } else {
                    err = "\"clip\" must be a clip name, a clip file or a clip object";
                }
                // The three forms of "clip" meet here: whichever one failed has left its reason in
                // `err`.
                if (!s.clip) return fail(where + " state \"" + s.name + "\": " + err);
            }
            s.speed = sj.value("speed", 1.0f);
            // The clip's own flag is just the fallback. Looping is stored on the state because a
            // clip may be shared, so one state can loop it while another plays it once.
            s.loop = sj.value("loop", s.clip ? s.clip->loop : false);
            layer.states.push_back(std::move(s));
        }
        if (lj.contains("default")) {
            if (!lj["default"].is_string()) return fail(where + ": \"default\" names a state");
            // Without this entry `defaultState` keeps its initial value; with it, the name must
            // match a state of this same layer.
            layer.defaultState = layer.stateIndex(lj["default"].get<std::string>());
            if (layer.defaultState < 0) return fail(where + ": default state \"" + lj["default"].get<std::string>() + "\" is not one of its states");
        }
        if (lj.contains("transitions")) {
            if (!lj["transitions"].is_array()) return fail(where + ": \"transitions\" is not an array");
            for (const auto& tj : lj["transitions"]) {
                if (!tj.is_object() || !tj.contains("to") || !tj["to"].is_string())
                    return fail(where + ": a transition needs \"to\"");
                AnimationTransition t;
                // "any" is a reserved word here: it leaves `from` at its initial value, and a
                // state that is itself called "any" cannot be singled out as a source.
                const std::string from = tj.value("from", std::string("any"));
                if (from != "any") {
                    t.from = layer.stateIndex(from);
                    if (t.from < 0) return fail(where + ": transition from unknown state \"" + from + "\"");
                }
                // States are stored by index within this layer, so a transition cannot lead into
                // another layer, and reordering `states` afterwards would redirect it.
                t.to = layer.stateIndex(tj["to"].get<std::string>());
                if (t.to < 0) return fail(where + ": transition to unknown state \"" + tj["to"].get<std::string>() + "\"");
                // Counted in passes of the clip, so 0.5 is halfway through. A negative number is
                // treated below as not given.
                if (tj.contains("exitTime")) {
                    if (!tj["exitTime"].is_number()) return fail(where + ": \"exitTime\" is a normalised time");
                    t.exitTime = tj["exitTime"].get<float>();
                }
                if (tj.contains("conditions")) {
                    if (!tj["conditions"].is_array()) return fail(where + ": \"conditions\" is not an array");
                    for (const auto& cj : tj["conditions"]) {
                        if (!cj.is_object() || !cj.contains("parameter") || !cj["parameter"].is_string())
                            return fail(where + ": a condition needs a \"parameter\"");
                        AnimationCondition c;
                        const std::string pname = cj["parameter"].get<std::string>();
                        // Parameters belong to the whole controller, so conditions in different
                        // layers can test the same one.
                        c.parameter = a->parameterIndex(pname);
                        if (c.parameter < 0) return fail(where + ": condition on unknown parameter \"" + pname + "\"");
                        const ParameterType type = a->parameters[size_t(c.parameter)].type;
                        // The default mode follows the parameter's type: a float condition with
                        // neither "mode" nor "value" becomes Greater with threshold 0, and a bool
                        // or trigger one becomes IfTrue.
                        const std::string mode = cj.value("mode", std::string(type == ParameterType::Float ? "greater" : "true"));
                        if (!readMode(mode, c.mode))
                            return fail(where + ": unknown condition mode \"" + mode + "\" (true, false, greater, less)");
                        // Read for every mode, though only the comparing modes have a use for a
                        // number.
                        c.threshold = cj.value("value", 0.0f);
                        t.conditions.push_back(c);
                    }
                }
                // A transition with nothing to wait for would fire every frame: it waits for
                // the end of the state instead.
                if (t.conditions.empty() && t.exitTime < 0) t.exitTime = 1.0f;
                layer.transitions.push_back(std::move(t));
            }
        }
        a->layers.push_back(std::move(layer));
    }
    return a;
}

// Reads the file and passes its content on under a name relative to the content root, which keeps
// messages short and free of the machine's own folders.
std::shared_ptr<AnimationControllerAsset> AnimationControllerAsset::loadFile(const std::filesystem::path& file,
                                                                             std::string& error) {
    nlohmann::json j;
    if (!JsonText::read(file, j, error)) return nullptr;
    // Works on the path text alone, without touching the disk. With the root "data",
    // "data/anim/guard.json" becomes "anim/guard.json", with forward slashes on every platform.
    std::string rel = file.lexically_relative(AssetCache::contentRoot()).generic_string();
    // The relative path is empty when the two paths have no common base and begins with ".." when
    // the file lies outside the root; in both cases the bare file name is used.
    if (rel.empty() || rel.starts_with("..")) rel = file.filename().string();
    return fromJson(j, rel, error);
}

} // namespace engine
