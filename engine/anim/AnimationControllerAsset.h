#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class ParameterType { Bool, Trigger, Float };

struct AnimationParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0;
};

/// One test of a transition on a parameter.
struct AnimationCondition {
    enum class Mode { IfTrue, IfFalse, Greater, Less };
    int parameter = -1;
    Mode mode = Mode::IfTrue;
    float threshold = 0;
};

struct AnimationTransition {
    int from = -1;          ///< state index; -1 = from any state
    int to = 0;
    std::vector<AnimationCondition> conditions; ///< all must hold
    float exitTime = -1;    ///< normalised time the state must have reached; < 0: none
};

struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip; ///< may be null: an empty state
    float speed = 1;
    bool loop = false;
};

struct AnimationLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;

    int stateIndex(std::string_view stateName) const;
};

/// A controller asset (content/anim/*.json): parameters, layers of states with their clips,
/// and transitions on parameters. Shared by every controller that names it; what runs lives
/// in the AnimationController component.
class AnimationControllerAsset {
public:
    std::string name;
    std::string file; ///< content path, for log lines
    std::vector<AnimationParameter> parameters;
    std::vector<AnimationLayer> layers;

    int parameterIndex(std::string_view parameterName) const;

    /// Reads a controller document. Clips are inline ("clips": {name: CLIP}) or content
    /// paths of clip files. nullptr with `error` set when it is malformed.
    static std::shared_ptr<AnimationControllerAsset> fromJson(const nlohmann::json& j, std::string file,
                                                              std::string& error);
    static std::shared_ptr<AnimationControllerAsset> loadFile(const std::filesystem::path& file, std::string& error);

    /// Writes `line` to the log the first time it is reported for this asset: bad names are
    /// reported once per asset, not once per frame.
    void reportOnce(const std::string& line) const;
    /// True the first time it is asked about `what` (a clip's event) for this asset: a caller
    /// that reports in play builds its line only then, so a repeated fault allocates nothing.
    bool firstReportOf(const void* what) const { return reportedOf_.insert(what).second; }

private:
    static std::shared_ptr<AnimationControllerAsset> parse(const nlohmann::json& j, const std::string& file,
                                                           std::string& error);
    mutable std::set<std::string, std::less<>> reported_;
    mutable std::set<const void*> reportedOf_;
};

} // namespace engine
