#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

/// The five-star rating panel. Four or five stars are a review given (the panel closes);
/// three or fewer show `ok`, the panel's answer to a low rating.
class feedback : public engine::GameComponent {
public:
    engine::CheckedArray<engine::Ref<engine::SceneObject>> stars; ///< the star images, first star first
    engine::Ref<engine::SceneObject> ok;

    static void describe(engine::ClassBuilder<feedback>& c);

    void onActivate() override;
    void starfeedback(int starindex);

private:
    void hideStars();
};
