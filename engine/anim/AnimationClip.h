#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

/// What a track writes on the object it drives.
/// Rotation takes Euler degrees and interpolates each angle; Quaternion takes unit
/// quaternions (what model files hold) and interpolates along the shortest arc.
enum class TrackProperty { Position, Rotation, Scale, Active, Quaternion };

struct Keyframe {
    float time = 0;  ///< seconds from the clip's start
    Vec3 value{0};   ///< position / Euler degrees / scale / a quaternion's x y z; Active uses x (>= 0.5 is on)
    float w = 1;     ///< a quaternion's w
};

/// Keys for one property of one descendant. `bone` names it through the avatar; `path`
/// (slash-separated names below the animated object, "" for the object itself) is used
/// when the avatar has no such bone or there is no avatar.
struct AnimationTrack {
    std::string path;
    std::string bone;
    TrackProperty property = TrackProperty::Position;
    bool step = false;  ///< step keys hold their value until the next key; Active is always step
    std::vector<Keyframe> keys; ///< sorted by time

    /// The value at `t` seconds (clamped to the first and last keys).
    Vec3 sample(float t) const;
    /// The rotation at `t` seconds of a Quaternion track.
    Quat sampleRotation(float t) const;
};

/// An operation called by name on the animated object's components as the playhead passes
/// `time`, once per pass of the clip.
struct AnimationEvent {
    float time = 0;
    std::string operation;
    std::string argument;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;  ///< seconds; from the data, else the last key or event
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; ///< sorted by time

    /// Reads a clip object; nullptr with `error` set when it is malformed.
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& j, std::string name, std::string& error);

private:
    static std::shared_ptr<AnimationClip> parse(const nlohmann::json& j, std::string name, std::string& error);
};

} // namespace engine
