#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/render/EffectSource.h"

namespace engine {

/// Weather around the player: rain streaks (with splashes where they land), snow flakes or
/// blowing leaves, in a column `radius` metres around the active camera (the enabled camera
/// tagged "MainCamera", else the first enabled screen camera), so the weather is wherever
/// the player looks from and costs the same anywhere in a big place. Each falls from
/// `height` metres above the camera, drifts with `wind` (metres per second) and ends at the
/// emitter's own height (put the emitter at the ground) or `height` below the camera,
/// whichever it meets first; a rain drop that meets the ground leaves a splash when
/// `splashes` is set. `rate` is how many start each second; the number alive is that times
/// their fall time, at most kMaxDrops. A drop the camera left behind (outside the column)
/// starts again inside it at once.
///
/// Kinds: "rain", "snow", "leaves". Drawn as the
/// effects' flat (streaks, leaves) and round (flakes, splashes) quads. Random numbers come
/// from the emitter's own generator, never the game's seeded sequence. Room for every drop
/// is taken when the emitter is created: a steady frame allocates nothing.
enum class WeatherKind { Rain, Snow, Leaves };
constexpr EnumNames<3> enumNames(WeatherKind) { return {"weather kind", {"rain", "snow", "leaves"}}; }

class WeatherEmitter : public EffectSource {
public:
    WeatherKind kind = WeatherKind::Rain; ///< data: "rain", "snow" or "leaves"
    float rate = 1500;          ///< drops a second
    float radius = 25;          ///< metres around the camera
    float height = 18;          ///< metres above the camera where they start
    Vec3 wind{1.5f, 0, 0.5f};   ///< metres per second
    bool splashes = true;

    static constexpr int kMaxDrops = 6000;
    static constexpr int kMaxSplashes = 600;

    struct Drop {
        Vec3 position;
        Vec3 velocity;
        float phase = 0; ///< a leaf's tumble, a flake's sway (radians)
        uint8_t tone = 0; ///< which leaf colour
    };
    struct Splash {
        Vec3 position;
        float age = 0;
    };

    static void describe(ClassBuilder<WeatherEmitter>& c);

    void onCreate() override;
    void onActivate() override;
    void onFrame() override;
    /// Advances by `dt` seconds around `centre` (onFrame does it with the frame time around
    /// the active camera).
    void simulate(float dt, Vec3 centre);
    void drawQuads(const EffectView& view, EffectSink& sink) const override;

    const std::vector<Drop>& drops() const { return drops_; }
    const std::vector<Splash>& splashList() const { return splashes_; }
    /// Where the column stood at the last step.
    Vec3 centre() const { return centre_; }

private:
    using Kind = WeatherKind;
    float fallSpeed(Kind k) const;
    float random01();
    void spawn(Drop& d, Vec3 centre, Kind k, float atHeight);
    bool activeCamera(Vec3& at) const;
    /// A full column of the current kind around the camera.
    void fill();

    std::vector<Drop> drops_;
    std::vector<Splash> splashes_;
    Vec3 centre_{0};
    WeatherKind filledKind_ = WeatherKind::Rain; ///< the kind the column was filled with
    float emitDebt_ = 0;
    uint64_t rng_ = 0x9e3779b97f4a7c15ull;
};

} // namespace engine
