#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioPlayer;
} // namespace engine

/// One registered sound: the name callers use, and the clip with its starting volume and
/// pitch. `audio` is the entry's own player, made by the manager; never set in data.
struct Sounds {
    std::string name;                        ///< compared exactly, case-sensitive
    float volume = 1.0f;                     ///< 0..1, given to the player at creation
    std::shared_ptr<engine::AudioClip> clip;
    float pitch = 1.0f;                      ///< playback rate at creation (1 = normal)
    engine::Ref<engine::AudioPlayer> audio;

    /// In data: {"name": "hit1", "volume": 1, "clip": "audio/hit1.wav", "pitch": 1}.
    static void describe(engine::StructBuilder<Sounds>& d);
};

/// The named sound player: one manager lives for the whole run and turns a sound's name into
/// playing audio. Each entry owns an AudioPlayer, so different names sound together and a
/// name that is sounding restarts. "collect_cube" rises in pitch when played in quick
/// succession (a chain that lapses after a second without it).
class SoundManager : public engine::GameComponent {
public:
    /// The one live manager; empty until the first manager is created.
    static engine::GameStatic<engine::Ref<SoundManager>> instance;

    std::vector<Sounds> sounds;  ///< the registry; of two entries with one name the first wins
    float timer = 0.0f;          ///< s since the last "collect_cube" of the running chain
    bool still_pitch = false;    ///< a "collect_cube" pitch chain is running

    static void describe(engine::ClassBuilder<SoundManager>& c);

    void Play(std::string name);
    /// Plays with this pitch; the pitch stays for later Play calls of the name.
    void sPlay(std::string name, float pitch);
    void stop(std::string name);

    void onCreate() override;
    void onFrame() override;

    /// The first entry with this name, or nullptr.
    Sounds* find(std::string_view name);
};
