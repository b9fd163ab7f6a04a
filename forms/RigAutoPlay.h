#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"

/// A transformation rig that plays by itself: each time its object is activated, the
/// AnimationController on it plays the next of `states` from the beginning (a rig used both
/// ways, robot to auto-rickshaw and back, alternates "rt" and "rt1"), and its sparks restart.
class RigAutoPlay : public engine::GameComponent {
public:
    std::vector<std::string> states{"rt"};

    static void describe(engine::ClassBuilder<RigAutoPlay>& c);

    void onActivate() override;

private:
    size_t next_ = 0;
};
