// The audio layer's main-thread work in a fight: streamed music and 32 voices of effects (a
// dozen engines on the move, shots and explosions starting and ending every frame, more of
// them than the voice limit lets be heard); and the air battle's sky of 24 raiders whose
// engines share one loop, four of them heard at once (EngineSound::maxHeard). Each
// iteration is one frame at 60 fps: the players' end-of-frame sync and the mixer's update
// (settings, duck, distance, voice limit), with heap allocations counted. The aim: under
// 0.2 ms a frame, no allocation. It runs on OpenAL's null driver, so the streaming worker
// and the OpenAL calls are real.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/FrameLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/EngineSound.h"
#include "engine/audio/Register.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

/// Fires a clip every `every` frames from a moving gun.
class Gunner : public GameComponent {
public:
    std::shared_ptr<AudioClip> shot;
    int every = 6;
    int phase = 0;
    void onFrame() override {
        object().setPosition(object().position() + Vec3(0.05f, 0, 0));
        if (++phase % every == 0) object().getComponent<AudioPlayer>()->playOneShot(shot);
    }
};

/// range(0) engines (moving), range(1) their maxHeard (0: none).
void B_AudioFightFrame(benchmark::State& state) {
    const int engineCount = int(state.range(0));
    const int engineHeard = int(state.range(1));
    setenv("ALSOFT_DRIVERS", "null", 0);
    StaticState::resetAll();
    Log::setEcho(false);
    AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    registerAudioComponents();
    registerComponent<Gunner>("Gunner");
    auto world = std::make_unique<World>();
    EngineOptions options;
    installAudio(*world, options);
    state.counters["device"] = AudioMixer::get().silent() ? 0 : 1;
    std::string err;
    auto load = [&](const char* path) { return AssetCache::load<AudioClip>(path, err); };

    auto& music = world->createObject("Music").addComponent<AudioPlayer>();
    music.clip = load("audio/music/season1_tense.ogg");
    music.bus = "music";
    music.loop = true;
    music.play();
    const char* engines[] = {"audio/sfx/engine_car.wav", "audio/sfx/engine_tank.wav", "audio/sfx/turbine.wav"};
    for (int i = 0; i < engineCount; ++i) {
        auto& o = world->createObject("Vehicle");
        o.setPosition(Vec3(float(i * 6 - 36), 0, float(10 + i)));
        auto& e = o.addComponent<EngineSound>();
        // A crowd shares its loop; the mixed traffic of a level has three.
        e.clip = load(engineHeard > 0 ? engines[2] : engines[i % 3]);
        e.maxHeard = engineHeard;
        e.maxDistance = engineHeard > 0 ? 420.0f : e.maxDistance;
        e.setRpm(0.3f + 0.05f * float(i));
        e.setLoad(0.5f);
    }
    const char* shots[] = {"audio/sfx/bullet_shot.wav", "audio/sfx/rocket_shot.wav", "audio/sfx/explosion_medium.wav",
                           "audio/sfx/impact_metal.wav"};
    for (int i = 0; i < 40; ++i) {
        auto& o = world->createObject("Gunner");
        o.setPosition(Vec3(float(i % 10) * 4 - 20, 0, float(i / 10) * 8 + 5));
        auto& p = o.addComponent<AudioPlayer>();
        p.playOnEnable = false;
        p.spatial = true;
        auto& g = o.addComponent<Gunner>();
        g.shot = load(shots[i % 4]);
        g.every = 5 + i % 7;
        g.phase = i;
    }
    // Warm up: every voice slot, source and one-shot list has been used once.
    for (int i = 0; i < 240; ++i) world->tick(1.0f / 60.0f);
    bench::tickFrames(state, *world);
    state.counters["voices"] = Audio::activeVoices();
    state.counters["music_decoded_whole"] = music.clip->decoded() ? 1 : 0;
    world.reset();
    StaticState::resetAll();
}
BENCHMARK(B_AudioFightFrame)
    ->ArgNames({"engines", "heard"})
    ->Args({12, 0})  // a level's fight: mixed traffic
    ->Args({24, 4})  // the air battle's raiders
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
