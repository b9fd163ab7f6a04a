#pragma once
#include <memory>

#include "engine/core/GameComponent.h"

namespace engine {

class AudioClip;

/// Lightning over a stormy place: every `minInterval` to `maxInterval` seconds of game time
/// (drawn from the game's seeded random, so a replay strikes at the same moments) the scene
/// flashes for `duration` seconds, a bright stroke, a dip and a second stroke fading out: the
/// flash adds `flashColor` times `flashIntensity` (times the stroke's strength) to the sun,
/// the ambient light and the sky, through the scene's RenderSettings. `thunderClip` is heard
/// at the listener 0.4 to 2.5 seconds later (a strike farther or nearer). Put it on the
/// place's root, beside the RenderSettings.
class LightningFlash : public GameComponent {
public:
    float minInterval = 8;     ///< seconds between strikes, at least
    float maxInterval = 20;    ///< and at most
    float duration = 0.4f;     ///< seconds a flash lasts
    Color flashColor{0.8f, 0.85f, 1.0f, 1};
    float flashIntensity = 1.4f;
    std::shared_ptr<AudioClip> thunderClip;
    float thunderVolume = 1;   ///< 0..1

    static void describe(ClassBuilder<LightningFlash>& c);

    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;
    /// Strikes now (the console and the tests; the timer starts again afterwards).
    void strike();
    /// Advances by `dt` seconds (onFrame does it with the frame time).
    void advance(float dt);

    /// This frame's flash strength, 0 between strikes, up to 1.
    float strength() const { return strength_; }

private:
    float nextInterval() const;
    void apply();

    float untilNext_ = 0;
    float age_ = -1;        ///< seconds into the current flash; negative between flashes
    float thunderIn_ = -1;  ///< seconds until the thunder; negative when none is due
    float strength_ = 0;
    bool noSettingsReported_ = false;
};

} // namespace engine
