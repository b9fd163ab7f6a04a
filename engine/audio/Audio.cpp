/*
 * Forwards the game's audio calls to the mixer and holds the one listener object they share. The
 * listener is a Ref kept in a function's static, emptied through a StaticState reset callback.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {
Ref<SceneObject>& listener() {
    static Ref<SceneObject> r;
    // The static initialiser registers the callback once, on the first use of the listener.
    static bool once = [] {
        StaticState::onReset([] { listener().reset(); });
        return true;
    }();
    (void)once;
    return r;
}
} // namespace

Ref<SceneObject> audioListenerObject() { return listener(); }

void Audio::playAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume) {
    // A null clip is ignored, so callers may pass one that failed to load.
    if (!clip) return;
    VoiceSettings s;
    s.volume = volume;
    s.spatial = true;
    s.position = position;
    AudioMixer::get().start(clip, s);
}

void Audio::setListener(SceneObject* object) { listener() = Ref<SceneObject>(object); }

Vec3 Audio::listenerPosition() { return AudioMixer::get().listenerPosition(); }

bool Audio::silent() { return AudioMixer::get().silent(); }

int Audio::activeVoices() { return AudioMixer::get().activeVoices(); }

} // namespace engine
