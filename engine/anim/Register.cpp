/*
 * Connects the animation assets to the engine: it registers the controller component and gives the
 * asset cache one loader each for controllers, clips and avatars. Each loader takes a path and an
 * error string. Installing does nothing beyond this registration.
 */
#include "engine/anim/Register.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/Avatar.h"
#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/JsonText.h"


namespace engine {

namespace {
std::shared_ptr<AnimationClip> loadClipFile(const std::filesystem::path& file, std::string& error) {
    nlohmann::json j;
    if (!JsonText::read(file, j, error)) return nullptr;
    // A clip file is a clip object, or {"clip": {...}}.
    const nlohmann::json& c = j.is_object() && j.contains("clip") && j["clip"].is_object() ? j["clip"] : j;
    // The clip gets the file's stem as its name argument, so walk.json passes "walk".
    auto clip = AnimationClip::fromJson(c, file.stem().string(), error);
    // fromJson is given only the stem, so the full path is put in front of its error here.
    if (!clip) error = file.string() + ": " + error;
    return clip;
}
} // namespace

void registerAnimComponents() {
    registerComponent<AnimationController>("AnimationController");
    AssetCache::registerLoader<AnimationControllerAsset>(
        [](const std::filesystem::path& f, std::string& e) { return AnimationControllerAsset::loadFile(f, e); });
    AssetCache::registerLoader<AnimationClip>(loadClipFile);
    AssetCache::registerLoader<Avatar>([](const std::filesystem::path& f, std::string& e) { return Avatar::loadFile(f, e); });
}

void installAnim(World& world, const EngineOptions& options) { registerAnimComponents(); }

} // namespace engine
