#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

/// The intro cutscene: the flying object crosses and descends, the animals run past, the
/// story camera swings into place with the skip panel shown, and the static robots give way
/// to the players' object. Deactivating the story (the intro ends or is skipped) freezes it
/// where it stands.
class Story : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    ObjectRef flyObject;
    ObjectRef storyCamera;
    engine::Vec3 cameraRot{0, 0, 0};  ///< the camera's final local Euler angles (degrees)
    ObjectRef storyPanel;
    ObjectRef skipPanel;
    engine::CheckedArray<ObjectRef> animals;
    engine::CheckedArray<ObjectRef> staticRobots;
    ObjectRef players;

    static void describe(engine::ClassBuilder<Story>& c);

    void onFirstFrame() override;
    void onDeactivate() override;

    void StoryCutscene();
    void ActivatePlayer();

private:
    void descend();
    void runAnimals();
    void handOver();
};
