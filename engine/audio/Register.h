#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Registers AudioPlayer and the AudioClip asset loader.
void registerAudioComponents();
/// Opens the sound device (silent when headless or when none opens) and adds the audio
/// system: the listener, voice ends, point sounds.
void installAudio(World& world, const EngineOptions& options);
} // namespace engine
