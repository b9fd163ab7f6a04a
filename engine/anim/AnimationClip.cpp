/*
 * Turns a JSON description into a clip of keyed tracks and timed events, and works out a track's
 * value at a given time. Reading is all or nothing: the first malformed part sets `error` and
 * yields a null pointer. The reader sorts the keys of each track by time, and both sampling
 * methods depend on that order for their binary search. Sampling changes nothing in the track, so
 * one clip can serve several users.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

Vec3 AnimationTrack::sample(float t) const {
    if (keys.empty()) return Vec3(0);
    // These two exits clamp the time, and they also guarantee that the search below finds a key
    // with another one before it.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key after t (keys are sorted).
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    // When several keys share a time, the search steps past all of them, so the last one is used:
    // with keys at 0, 1 (A), 1 (B) and 2, time 1 gives B.
    const Keyframe& a = *(it - 1);
    if (step || property == TrackProperty::Active || b.time <= a.time) return a.value;
    const float u = (t - a.time) / (b.time - a.time);
    // With keys at 1 and 3, time 2 gives u = 0.5. Components are blended separately, so an Euler
    // angle going from 350 to 10 passes through 180 and not through 0.
    return a.value + (b.value - a.value) * u;
}

Quat AnimationTrack::sampleRotation(float t) const {
    // The quaternion constructor takes w first, while a key holds x, y, z in `value` and w on its
    // own.
    auto q = [](const Keyframe& k) { return Quat(k.w, k.value.x, k.value.y, k.value.z); };
    if (keys.empty()) return Quat(1, 0, 0, 0);
    if (t <= keys.front().time) return glm::normalize(q(keys.front()));
    if (t >= keys.back().time) return glm::normalize(q(keys.back()));
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (step || b.time <= a.time) return glm::normalize(q(a));
    Quat qa = q(a), qb = q(b);
    // A quaternion and its negation are the same rotation, so flipping the sign changes the route
    // and not the end pose.
    if (glm::dot(qa, qb) < 0) qb = -qb; // the shorter way round
    return glm::normalize(glm::slerp(qa, qb, (t - a.time) / (b.time - a.time)));
}

namespace {

// Several spellings lead to the same property. An unknown or empty name returns false and leaves
// `p` as it was.
bool readProperty(const std::string& s, TrackProperty& p) {
    if (s == "position" || s == "localPosition") p = TrackProperty::Position;
    else if (s == "rotation" || s == "localEulerAngles" || s == "euler") p = TrackProperty::Rotation;
    else if (s == "scale" || s == "localScale") p = TrackProperty::Scale;
    else if (s == "active") p = TrackProperty::Active;
    else if (s == "quaternion" || s == "localRotation") p = TrackProperty::Quaternion;
    else return false;
    return true;
}

// Fills `out` and returns false on a bad shape or number; `out` may then be half written, so the
// caller must drop it.
bool readKey(const nlohmann::json& k, TrackProperty p, Keyframe& out) {
    // [t, x, y, z], or [t, on] for the active flag; {"time": t, "value": ...} also reads.
    auto number = [](const nlohmann::json& v, float& f) {
        // A boolean counts as 1 or 0, so an active flag can be written as true or as 1.
        if (v.is_boolean()) { f = v.get<bool>() ? 1.0f : 0.0f; return true; }
        if (!v.is_number()) return false;
        f = v.get<float>();
        // A number too large for a float becomes infinite here and is refused, as it would spoil
        // every value blended with it.
        return std::isfinite(f);
    };
    if (k.is_object()) {
        if (!k.contains("time") || !k.contains("value") || !number(k["time"], out.time)) return false;
        const auto& v = k["value"];
        if (v.is_array()) {
            if (v.size() != 3) return false;
            for (int i = 0; i < 3; ++i)
                if (!number(v[size_t(i)], out.value[i])) return false;
            return true;
        }
        // A single value goes into x, the component that the active flag is read from.
        return number(v, out.value.x);
    }
    if (!k.is_array() || k.empty() || !number(k[0], out.time)) return false;
    if (p == TrackProperty::Active) return k.size() == 2 && number(k[1], out.value.x);
    if (p == TrackProperty::Quaternion) {
        if (k.size() != 5) return false;
        for (int i = 0; i < 3; ++i)
            if (!number(k[size_t(i) + 1], out.value[i])) return false;
        // Four zeros describe no rotation and cannot be scaled to unit length, so such a key is
        // refused at load.
        return number(k[4], out.w) && (out.value.x != 0 || out.value.y != 0 || out.value.z != 0 || out.w != 0);
    }
    if (k.size() != 4) return false;
    for (int i = 0; i < 3; ++i)
        if (!number(k[size_t(i) + 1], out.value[i])) return false;
    return true;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const nlohmann::json& j, std::string name, std::string& error) {
    try {
        // `name` is copied into the call rather than moved, because the handler below still needs
        // it for its message.
        return parse(j, name, error);
    } catch (const nlohmann::json::exception& e) {
        error = "clip \"" + name + "\": a value has the wrong type (" + e.what() + ")";
        return nullptr;
    }
}

// Does the actual reading. The typed `value` lookups throw when a field is present with the wrong
// type, so this is called through `fromJson`, which turns the exception into an error text.
std::shared_ptr<AnimationClip> AnimationClip::parse(const nlohmann::json& j, std::string name, std::string& error) {
    if (!j.is_object()) {
        error = "clip \"" + name + "\" is not an object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // The parameter is emptied here; messages from this point on take the name from the clip.
    clip->name = std::move(name);
    clip->loop = j.value("loop", false);
    // Gathers the latest key or event time, the length used when the data gives none.
    float last = 0;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) {
            error = "clip \"" + clip->name + "\": \"tracks\" is not an array";
            return nullptr;
        }
        int index = 0;
        for (const auto& tj : j["tracks"]) {
            // Tracks are numbered from 0 in the messages.
            const std::string where = "clip \"" + clip->name + "\" track " + std::to_string(index++);
            if (!tj.is_object()) { error = where + " is not an object"; return nullptr; }
            AnimationTrack t;
            t.path = tj.value("path", std::string());
            t.bone = tj.value("bone", std::string());
            if (!readProperty(tj.value("property", std::string()), t.property)) {
                error = where + ": unknown property \"" + tj.value("property", std::string()) +
                        "\" (position, rotation, quaternion, scale, active)";
                return nullptr;
            }
            const std::string interp = tj.value("interpolation", std::string("linear"));
            if (interp != "linear" && interp != "step") {
                error = where + ": unknown interpolation \"" + interp + "\" (linear, step)";
                return nullptr;
            }
            t.step = interp == "step";
            // An empty key list is refused, which is what makes `keys.back()` valid further down.
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                error = where + " has no keys";
                return nullptr;
            }
            for (const auto& kj : tj["keys"]) {
                Keyframe k;
                if (!readKey(kj, t.property, k)) {
                    // Dumping in replace mode swaps invalid UTF-8 for a substitute character; the
                    // strict mode would throw while the message is being built.
                    error = where + ": bad key " + kj.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                            (t.property == TrackProperty::Active       ? " (expected [time, on])"
                             : t.property == TrackProperty::Quaternion ? " (expected [time, x, y, z, w], not all zero)"
                                                                       : " (expected [time, x, y, z])");
                    return nullptr;
                }
                t.keys.push_back(k);
            }
            // The stable sort keeps keys of equal time in the order they were written, which
            // decides the winner when sampling at that time.
            std::stable_sort(t.keys.begin(), t.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
            last = std::max(last, t.keys.back().time);
            clip->tracks.push_back(std::move(t));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            error = "clip \"" + clip->name + "\": \"events\" is not an array";
            return nullptr;
        }
        for (const auto& ej : j["events"]) {
            if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() || !ej.contains("operation") ||
                !ej["operation"].is_string()) {
                error = "clip \"" + clip->name + "\": an event needs \"time\" and \"operation\": " + ej.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                return nullptr;
            }
            AnimationEvent e;
            e.time = ej["time"].get<float>();
            e.operation = ej["operation"].get<std::string>();
            if (ej.contains("argument")) {
                const auto& a = ej["argument"];
                // Anything but a string is passed on as its JSON text: 3 becomes "3" and true
                // becomes "true".
                e.argument = a.is_string() ? a.get<std::string>() : a.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            }
            // An event can extend the clip: with the last key at 1.2 and an event at 1.5, the
            // length is 1.5.
            last = std::max(last, e.time);
            clip->events.push_back(std::move(e));
        }
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    clip->length = last;
    if (j.contains("length")) {
        // Written as "not at least zero" so that NaN fails as well as a negative number; 0 is
        // accepted.
        if (!j["length"].is_number() || !(j["length"].get<float>() >= 0)) {
            error = "clip \"" + clip->name + "\": \"length\" must be a number of seconds";
            return nullptr;
        }
        // A given length replaces the gathered one even when it is shorter than the last key or
        // event.
        clip->length = j["length"].get<float>();
    }
    return clip;
}

} // namespace engine
