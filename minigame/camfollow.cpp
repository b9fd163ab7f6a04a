/*
 * Moves the camera a fraction of the remaining distance toward its place beside the runner each
 * frame.
 */
#include "minigame/camfollow.h"

#include <algorithm>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/World.h"
#include "minigame/PlayerController1.h"

using namespace engine;

void camfollow::describe(ClassBuilder<camfollow>& c) {
    c.fields(FIELD(playercContainer), FIELD(offset), FIELD(speed), FIELD(winfollow), FIELD(playercont));
}

void camfollow::onFirstFrame() {
    playercont = Ref<PlayerController1>(world().findFirst<PlayerController1>());
    if (!playercont) return;
    playercContainer = Ref<SceneObject>(playercont->object());
    offset = object().position() - playercContainer->position();
}

void camfollow::onFrame() {
    if (!playercContainer) return;
    // At speed 5 a 0.02 s frame closes a tenth of the gap; from 0.2 s on the clamp holds it at 1,
    // so a long frame lands on the target and does not overshoot.
    const float f = std::clamp(speed * GameTime::frameTime(), 0.0f, 1.0f);
    const Vec3 current = object().position();
    object().setPosition(current + (playercContainer->position() + offset - current) * f);
}
