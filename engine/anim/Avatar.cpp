/*
 * Turns a JSON object of bone names and paths into an avatar, and finds a bone's path by scanning
 * the pairs in order.
 */
#include "engine/anim/Avatar.h"


#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace engine {

// The pointer leads into `bones`, so it is good only while the avatar lives and that vector is
// unchanged. Names must match exactly.
const std::string* Avatar::pathOf(std::string_view bone) const {
    for (auto& [b, p] : bones)
        if (b == bone) return &p;
    return nullptr;
}

std::shared_ptr<Avatar> Avatar::loadFile(const std::filesystem::path& file, std::string& error) {
    nlohmann::json j;
    if (!JsonText::read(file, j, error)) {
        error = "avatar " + error;
        return nullptr;
    }
    if (!j.is_object() || !j.contains("bones") || !j["bones"].is_object()) {
        error = "avatar " + file.string() + ": expected {\"avatar\": name, \"bones\": {bone: path}}";
        return nullptr;
    }
    auto a = std::make_shared<Avatar>();
    a->name = j.contains("avatar") && j["avatar"].is_string() ? j["avatar"].get<std::string>() : file.stem().string();
    // One entry that is not a string rejects the whole file, so a caller never gets a half-filled
    // avatar.
    for (auto& [bone, path] : j["bones"].items()) {
        if (!path.is_string()) {
            error = "avatar " + file.string() + ": bone \"" + bone + "\" needs a path string";
            return nullptr;
        }
        a->bones.emplace_back(bone, path.get<std::string>());
    }
    return a;
}

} // namespace engine
