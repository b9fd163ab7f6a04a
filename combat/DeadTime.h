#pragma once
#include "engine/core/GameComponent.h"

/// Takes a temporary object (a wreck, a burst) away: hidden after `LifeTime` seconds and
/// gone `LifeTime` seconds after that.
class DeadTime : public engine::GameComponent {
public:
    float LifeTime = 3.0f; ///< seconds

    static void describe(engine::ClassBuilder<DeadTime>& c);
    void onFirstFrame() override;
    void onActivate() override;
    void wait();
    /// For a copy that is used again: hidden, it rests instead of going, and every time it
    /// is shown again its time starts over.
    void keepWhenHidden() { keep_ = true; }

private:
    bool keep_ = false;
    bool started_ = false; ///< the first frame has armed the timer once
};
