/*
 * Registers the render components under the names they go by and sets up how texture and material
 * files are loaded, then connects a World to the screen. registerRenderComponents touches no
 * window, so it serves headless runs too. installRender works per world and takes the Window that
 * is current at the moment of the call, so a window has to be open before it runs if anything is
 * to be drawn.
 */
#include "engine/render/Register.h"

#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlowSprite.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sky.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
// Makes an empty texture to draw into from a small JSON file: {"renderTarget": [256, 128]} gives
// one 256 wide and 128 high. Any other shape, a fraction such as 128.5, or a size outside 1 to
// 4096 returns nullptr with `error` set.
std::shared_ptr<Texture> renderTargetFromFile(const std::filesystem::path& file, std::string& error) {
    Json j;
    if (!JsonText::read(file, j, error)) return nullptr;
    const Json* size = j.is_object() && j.contains("renderTarget") ? &j["renderTarget"] : nullptr;
    // The order matters: the null, array and length tests come before indexing, and both entries
    // are known to be integers before get<int>() reads them.
    if (!size || !size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() || !(*size)[1].is_number_integer() ||
        (*size)[0].get<int>() < 1 || (*size)[1].get<int>() < 1 || (*size)[0].get<int>() > 4096 || (*size)[1].get<int>() > 4096) {
        error = file.filename().string() + ": expected {\"renderTarget\": [width, height]} with sizes 1 to 4096";
        return nullptr;
    }
    return Texture::renderTarget((*size)[0].get<int>(), (*size)[1].get<int>());
}
} // namespace

void registerRenderComponents() {
    registerComponent<Camera>("Camera");
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<SkinnedMeshRenderer, MeshRenderer>("SkinnedMeshRenderer");
    registerComponent<Light>("Light");
    registerComponent<RenderSettings>("RenderSettings");
    registerComponent<ParticleSystem>("ParticleSystem");
    registerComponent<TrailRenderer>("TrailRenderer");
    registerComponent<Sky>("Sky");
    registerComponent<WaterSurface>("WaterSurface");
    registerComponent<GlowSprite>("GlowSprite");

    // A missing or unreadable image still gives the data something visible to draw. A
    // ".json" texture is a render target, {"renderTarget": [width, height]}: the camera that
    // draws into it and the image that shows it name the same file and share one texture.
    AssetCache::registerLoader<Texture>([](const std::filesystem::path& file, std::string& loadError) -> std::shared_ptr<Texture> {
        // A bad render target file fails the load with `loadError` set; it gets no placeholder,
        // unlike an image.
        if (file.extension() == ".json") return renderTargetFromFile(file, loadError);
        std::string error;
        if (auto t = Texture::fromFile(file, error)) return t;
        // `loadError` stays untouched here, since returning the placeholder counts as a successful
        // load and the log line is the only trace of the failure.
        Log::write("texture " + file.lexically_relative(AssetCache::contentRoot()).generic_string() + ": " + error +
                   "; drawing the placeholder");
        return Texture::placeholder();
    });
    AssetCache::registerLoader<Material>(
        [](const std::filesystem::path& file, std::string& error) { return Material::fromFile(file, error); });
}

void installRender(World& world, const EngineOptions& options) {
    // Headless, screen maths (Camera::worldToScreenPoint) still works for the size asked for.
    Camera::setScreenSize(options.width, options.height);
    // Leaves before looking for a window, so a headless run does not log that one is lacking.
    if (options.headless) return;
    Window* window = Window::current();
    if (!window) {
        Log::write("render: no window is open; nothing will be drawn");
        return;
    }
    world.addSystem(std::make_unique<RenderSystem>(*window));
}

} // namespace engine
