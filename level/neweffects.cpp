#include "level/neweffects.h"

#include "combat/weapons.h"
#include "engine/anim/AnimationController.h"

using namespace engine;

namespace {
weapons& gear(SceneObject& o) {
    if (auto* w = o.component<weapons>()) return *w;
    throw MissingReference("no weapons component on " + o.name());
}
} // namespace

void neweffects::describe(ClassBuilder<neweffects>& c) {
    c.field("effect1", &neweffects::effect1)
        .op("Smash", &neweffects::Smash)
        .op("GetBodyEffect", &neweffects::GetBodyEffect)
        .op("waitoff", &neweffects::waitoff);
}

void neweffects::onFirstFrame() {
    effect1->setActive(false);
    robo = Ref<AnimationController>(object().component<AnimationController>());
    totalbtns = gear(object()).firebuttons.size();
}

void neweffects::Smash() {
    robo->play("attack");
    weapons& w = gear(object());
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(false);
}

void neweffects::GetBodyEffect() {
    effect1->setActive(true);
    invoke("waitoff", 2.0f);
}

void neweffects::waitoff() {
    effect1->setActive(false);
    weapons& w = gear(object());
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(true);
}
