#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// Keeps the map camera straight above one tracked transform, looking down, so the map
/// canvas shows the level with the tracked object at its centre. The map camera renders
/// into the map canvas; `marker` (optional) is the UI arrow at the centre that turns with
/// the tracked object's heading.
class MinimapController : public GameComponent {
public:
    Ref<SceneObject> target;      ///< the tracked transform
    Ref<SceneObject> mapCamera;   ///< the top-down camera object
    float height = 60.0f;         ///< metres above the target
    bool rotateWithTarget = false; ///< true: the map turns so the target always faces up
    Ref<SceneObject> marker;      ///< UI object at the map's centre (its z rotation follows the heading)

    static void describe(ClassBuilder<MinimapController>& c);

    /// Tracks another transform from the next frame on (and places the camera at once).
    void setTarget(SceneObject& tracked);
    SceneObject* tracked() const { return target.get(); }

    void onLateFrame() override;

private:
    void follow();
};

} // namespace engine
