#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class MissileLauncher;

/// The aircraft's target indicator, drawn over the view: a bracket around every live
/// damageable whose object carries one of `targetTags` within `range` metres, an arrow at
/// the screen's edge pointing toward each one off the screen or behind, and a red diamond
/// on the target `launcher` has locked on to. It also holds the aircraft's cockpit views
/// (`cockpitCameras`) for whoever registers them with the flight camera.
class TargetIndicator : public GameComponent {
public:
    std::vector<std::string> targetTags{"Enemy"};
    float range = 900.0f;                       ///< m; farther targets are not marked
    float edgeMargin = 48.0f;                   ///< pixels between an arrow and the edge
    Color markerColor{0.35f, 1.0f, 0.45f, 0.9f};
    Color arrowColor{1.0f, 0.75f, 0.2f, 0.95f};
    Color lockColor{1.0f, 0.2f, 0.15f, 1.0f};
    Ref<MissileLauncher> launcher;              ///< whose lock is shown
    std::vector<Ref<SceneObject>> cockpitCameras;

    static void describe(ClassBuilder<TargetIndicator>& c);

    struct Marker {
        Ref<SceneObject> target;
        Vec2 screen{0, 0};   ///< pixels from the top-left: the target, or the arrow's tip
        bool onScreen = false;
        Vec2 direction{0, 0}; ///< unit, screen space (y down), toward the target (arrows)
        float distance = 0;  ///< m
        bool locked = false;
    };
    /// Works out the markers as seen through `view` on a screen of `screen` pixels (kept
    /// until the next call; no allocation once the list has grown).
    const std::vector<Marker>& computeMarkers(const Camera& view, Vec2 screen);
    const std::vector<Marker>& markers() const { return markers_; }

    void onCreate() override;
    void onImmediateGui() override;

private:
    bool tagged(const SceneObject& o) const;
    std::vector<Marker> markers_;
};

} // namespace engine
