#pragma once
#include "engine/core/GameComponent.h"

/// A button's rewarded video. Nothing is granted, however the video ends.
class ADSCallersrewarded : public engine::GameComponent {
public:
    static void describe(engine::ClassBuilder<ADSCallersrewarded>& c);

    void Showreward();
    void CompleteMethod(bool completed);
};
