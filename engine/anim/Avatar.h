#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A named mapping from bone names to descendant paths, so one clip drives differently
/// built models: {"avatar": "dog", "bones": {"Head": "Body/Neck/Head", ...}}.
class Avatar {
public:
    std::string name;
    std::vector<std::pair<std::string, std::string>> bones; ///< bone -> path

    /// The path of a bone, or nullptr when the avatar has no such bone.
    const std::string* pathOf(std::string_view bone) const;

    static std::shared_ptr<Avatar> loadFile(const std::filesystem::path& file, std::string& error);
};

} // namespace engine
