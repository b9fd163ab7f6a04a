#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class AudioClip;
class SceneObject;

/// The audio layer as game code sees it.
///
/// Sounds run on real time: pausing the game (GameTimeScale 0) does not pause them, except
/// for players whose `pausedByTimeScale` field is set. When no audio device opens (headless
/// runs, machines without sound) the layer runs silent: every call still works and clips
/// still "play" for their length on the same clock, so is-playing and clip ends behave the
/// same with and without sound.
class Audio {
public:
    /// A free-standing sound at a world point, at `volume` (0..1), freed when it ends.
    static void playAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume = 1.0f);
    /// The object the listener follows. Unset (or destroyed), the listener follows the first
    /// enabled Camera of the world.
    static void setListener(SceneObject* object);
    /// Where the listener stood at the end of the last frame.
    static Vec3 listenerPosition();
    /// True when sounds are only simulated (no device).
    static bool silent();
    /// Number of voices currently sounding (players, one-shots and point sounds).
    static int activeVoices();
};

} // namespace engine
