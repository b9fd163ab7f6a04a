#include "engine/audio/Register.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/EngineSound.h"
#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

namespace engine {

Ref<SceneObject> audioListenerObject(); // Audio.cpp

void registerAudioComponents() {
    registerComponent<AudioPlayer>("AudioPlayer");
    registerComponent<EngineSound>("EngineSound");
    AssetCache::registerLoader<AudioClip>(
        [](const std::filesystem::path& file, std::string& error) {
            // Only the header is read here; with a device the worker decodes a short clip
            // before its first play, so neither the load nor that play decodes on this thread.
            auto clip = AudioClip::loadFile(file, error);
            if (clip) AudioMixer::get().prefetch(clip);
            return clip;
        });
}

void installAudio(World& world, const EngineOptions& options) {
    registerAudioComponents();
    auto& mixer = AudioMixer::get();
    if (options.headless) mixer.closeDevice();
    else mixer.openDevice();
    if (!world.system<AudioSystem>()) world.addSystem(std::make_unique<AudioSystem>());
}

AudioSystem::~AudioSystem() { AudioMixer::get().closeDevice(); }

SceneObject* AudioSystem::listenerObject(World& world) {
    if (auto l = audioListenerObject()) return l.get();
    // The listener follows the rendering camera: the first enabled Camera of the world.
    if (camera_ && camera_->live()) return &camera_->object();
    camera_.reset();
    if (GameComponent* c = world.findFirstByClass("Camera")) {
        if (c->enabled()) camera_ = Ref<GameComponent>(c);
        else
            for (GameComponent* other : world.findAll<GameComponent>())
                if (other->enabled() && other->className() == "Camera") {
                    camera_ = Ref<GameComponent>(other);
                    break;
                }
    }
    return camera_ ? &camera_->object() : nullptr;
}

void AudioSystem::countResources(ResourceCounts& out) const {
    out.emplace_back("voices", AudioMixer::get().voiceCount());
    out.emplace_back("audio buffers", AudioMixer::get().bufferCount());
}

void AudioSystem::lateFrame(World& world) {
    auto& mixer = AudioMixer::get();
    if (SceneObject* l = listenerObject(world)) mixer.setListener(l->position(), l->rotation());
    mixer.update();
}

} // namespace engine
