#include "engine/render/Register.h"

#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

namespace engine {

void registerRenderComponents() {
    registerComponent<Camera>("Camera");
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<Light>("Light");
    registerComponent<RenderSettings>("RenderSettings");
    registerComponent<ParticleSystem>("ParticleSystem");
    registerComponent<TrailRenderer>("TrailRenderer");

    // A missing or unreadable image still gives the data something visible to draw.
    AssetCache::registerLoader<Texture>([](const std::filesystem::path& file, std::string&) {
        std::string error;
        if (auto t = Texture::fromFile(file, error)) return t;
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
    if (options.headless) return;
    Window* window = Window::current();
    if (!window) {
        Log::write("render: no window is open; nothing will be drawn");
        return;
    }
    world.addSystem(std::make_unique<RenderSystem>(*window));
}

} // namespace engine
