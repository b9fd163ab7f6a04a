#pragma once
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Routine.h"

/// Makes a body blink (hidden 0.05 s, shown 0.1 s) `no_ofBlinkingeffect` + 1 times.
/// `blinkertime` counts the blinks for the life of the component and is never reset, so a
/// second start after a full run ends at once (the body stays shown); two runs started close
/// together share the count and end together.
class BlinkerEffect : public engine::GameComponent {
public:
    std::vector<engine::Ref<engine::SceneObject>> Bodymesheslist;
    int no_ofBlinkingeffect = 20;

    static void describe(engine::ClassBuilder<BlinkerEffect>& c);
    void set_StatusBlinker();
    engine::Routine Blinkingeffect();
    int blinks() const { return blinkertime; }

private:
    int blinkertime = 0;
};
