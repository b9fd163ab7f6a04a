/*
 * Plays sounds by name through one manager that outlasts scene loads. The first manager created
 * claims instance and builds a player for each entry; Play, sPlay and stop then look the entry up
 * and do nothing for an unknown name. Play and onFrame share timer and still_pitch, which track
 * the rising pitch of quick repeats.
 */
#include "menus/services/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/StructBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/World.h"

engine::GameStatic<engine::Ref<SoundManager>> SoundManager::instance;

namespace {
constexpr std::string_view kChainName = "collect_cube";
constexpr float kChainStep = 0.01f;   ///< pitch added by each play within a chain
constexpr float kChainLapse = 1.0f;   ///< s without a play that ends the chain
} // namespace

void Sounds::describe(engine::StructBuilder<Sounds>& d) {
    d.name("sound").fields(FIELD(name), FIELD(volume), FIELD(clip), FIELD(pitch));
}

void SoundManager::describe(engine::ClassBuilder<SoundManager>& c) {
    c.fields(FIELD(sounds), FIELD(timer), FIELD(still_pitch))
        .ops(OP(Play), OP(stop));
}

void SoundManager::onCreate() {
    if (instance && instance.get() != this) {
        // A manager from an earlier scene keeps serving; this scene's copy goes away whole.
        world().destroy(object());
        return;
    }
    instance = engine::Ref<SoundManager>(this);
    object().keepAcrossLoads();
    for (auto& s : sounds) {
        auto& player = object().addComponent<engine::AudioPlayer>();
        player.playOnEnable = false;
        player.loop = false;
        player.clip = s.clip;
        player.volume = s.volume;
        player.pitch = s.pitch;
        s.audio = engine::Ref<engine::AudioPlayer>(player);
    }
}

Sounds* SoundManager::find(std::string_view name) {
    for (auto& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void SoundManager::Play(std::string name) {
    Sounds* s = find(name);
    if (!s) return;
    if (name == kChainName) {
        if (still_pitch) {
            timer = 0.0f;
            s->audio->pitch += kChainStep;
        } else {
            // The first play of a chain starts at 1.0, whatever pitch the entry has; the next two
            // give 1.01 and 1.02. The timer needs no reset here, as onFrame holds it at 0 while no
            // chain runs.
            s->audio->pitch = 1.0f;
            still_pitch = true;
        }
    }
    s->audio->play();
}

void SoundManager::sPlay(std::string name, float pitch) {
    Sounds* s = find(name);
    if (!s) return;
    s->audio->pitch = pitch;
    s->audio->play();
}

void SoundManager::stop(std::string name) {
    Sounds* s = find(name);
    if (!s) return;
    s->audio->stop();
}

void SoundManager::onFrame() {
    // The timer is tested before it grows, so at 0.99 s a 0.02 s frame takes it to 1.01 and the
    // next frame ends the chain.
    if (still_pitch && timer <= kChainLapse) {
        timer += engine::GameTime::frameTime();
    } else {
        timer = 0.0f;
        still_pitch = false;
    }
}
