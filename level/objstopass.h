#pragma once
#include "engine/core/GameComponent.h"

/// Lets level content (the sentries) reach the level manager object, found by its tag
/// "manager" when the content is created.
class objstopass : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> manager;

    static void describe(engine::ClassBuilder<objstopass>& c);

    void onCreate() override;
};
