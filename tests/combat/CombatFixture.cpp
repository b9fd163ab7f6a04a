/*
 * Builds the small headless world that combat tests run in: components are registered and physics
 * installed first, then come a level manager, two hidden coin bursts and a player form with its
 * launcher. Tests add targets through damageable() and enemyList(), and countNamed() searches the
 * object tree for what they left behind.
 */
#include "tests/combat/CombatFixture.h"

#include "combat/Register.h"
#include "level/Register.h"
#include "engine/core/EngineOptions.h"
#include "engine/kits/Register.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/physics/Register.h"
#include "engine/render/Register.h"
#include "engine/ui/Register.h"

using namespace engine;

namespace combattest {

void CombatFixture::SetUp() {
    WorldFixture::SetUp();
    registerKitsComponents();
    registerCombatComponents();
    registerLevelComponents();
    registerPhysicsComponents();
    registerRenderComponents();
    EngineOptions options;
    options.headless = true;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    installPhysics(*world, options);
    SceneObject& manager = world->createObject("LevelManager");
    manager.setTag("manager");
    level = &manager.addComponent<TestLevel>();
    burst = &world->createObject("CoinBurst");
    burst->setActive(false);
    burst2 = &world->createObject("CoinBurst");
    burst2->setActive(false);
    level->burst = Ref<SceneObject>(burst);
    // The first burst is in the single field and in the list, so both lead to the same object.
    level->bursts = {Ref<SceneObject>(burst), Ref<SceneObject>(burst2)};
    // The player's form and the launcher under it that fires its shots.
    SceneObject& form = world->createObject("PlayerForm");
    form.setTag("Player");
    player = &world->createObject("Launcher", &form);
}

DamageManager& CombatFixture::damageable(const std::string& name, const std::string& tag, int hp, Vec3 position) {
    SceneObject& o = world->createObject(name);
    o.setTag(tag);
    o.setPosition(position);
    auto& d = o.addComponent<DamageManager>();
    d.HP = hp;
    return d;
}

// For a count of 3 the enemies stand at x = 0, 10 and 20, all inactive until something wakes them.
// A second call adds to the fixture's enemies and does not replace them.
enemycounter& CombatFixture::enemyList(int count) {
    SceneObject& holder = world->createObject("Enemies");
    auto& list = holder.addComponent<enemycounter>();
    for (int i = 0; i < count; ++i) {
        DamageManager& e = damageable("Enemy" + std::to_string(i + 1), "Enemy", 100, Vec3(10.0f * float(i), 0, 20));
        e.object().setActive(false);
        enemies.push_back(&e.object());
        list.enemies.push_back(Ref<SceneObject>(e.object()));
    }
    return list;
}

int CombatFixture::countNamed(const std::string& name) const {
    int n = 0;
    for (SceneObject* r : world->roots()) {
        // Walks each tree with its own stack and does not ask whether an object is active. The two
        // bursts share a name, so a count of "CoinBurst" has to allow for both.
        std::vector<SceneObject*> stack{r};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (o->name() == name) ++n;
            for (auto& c : o->children()) stack.push_back(c.get());
        }
    }
    return n;
}

} // namespace combattest
