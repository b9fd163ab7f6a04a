#pragma once
// A small fight built in code: a stand-in level (coins, failures, the roster), damageables
// with the parts their deaths touch, and the launcher kit's physics.
#include <memory>
#include <string>
#include <vector>

#include "combat/DamageManager.h"
#include "combat/LevelLink.h"
#include "combat/enemycounter.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace combattest {

/// The level as combat sees it, recording what a death reports.
class TestLevel : public engine::GameComponent, public LevelLink {
public:
    std::vector<int> credits;
    int failures = 0;
    ObjectRef burst;
    std::vector<ObjectRef> bursts; ///< handed out in turn by rewardBurstAt
    size_t nextBurst = 0;
    ObjectRef form;
    engine::CheckedArray<ObjectRef> roster;

    void onCreate() override { becomeLive(*this, *this); }
    void coinscount(int coins) override { credits.push_back(coins); }
    void failcall() override { ++failures; }
    ObjectRef rewardBurst() const override { return burst; }
    ObjectRef rewardBurstAt(const engine::Vec3& where) override {
        if (bursts.empty()) return {};
        ObjectRef b = bursts[nextBurst++ % bursts.size()];
        b->setPosition(where);
        return b;
    }
    ObjectRef controlledForm() const override { return form; }
    const engine::CheckedArray<ObjectRef>& formRoster() const override { return roster; }
    int coins() const {
        int sum = 0;
        for (int c : credits) sum += c;
        return sum;
    }
};

/// A template made in code: `make` builds the object (kept inactive like every template).
class CodeTemplate : public engine::TemplateAsset {
public:
    std::string name;
    std::string tag = "Untagged";
    explicit CodeTemplate(std::string n, std::string t = "Untagged") : name(std::move(n)), tag(std::move(t)) {}
    std::unique_ptr<engine::SceneObject> build(engine::World& world) const override {
        auto o = world.createDetached(name);
        o->setTag(tag);
        o->setActive(false);
        return o;
    }
};

class CombatFixture : public testsupport::WorldFixture {
protected:
    void SetUp() override;

    /// A damageable at `position` with this tag and hit points.
    DamageManager& damageable(const std::string& name, const std::string& tag, int hp = 1000,
                              engine::Vec3 position = engine::Vec3(0));
    /// The level's enemy list: `count` enemies, all but the first inactive.
    enemycounter& enemyList(int count);
    /// Every object of the world with this name (active or not), counted.
    int countNamed(const std::string& name) const;

    TestLevel* level = nullptr;
    engine::SceneObject* burst = nullptr;  ///< the level's first coin burst
    engine::SceneObject* burst2 = nullptr; ///< its second
    engine::SceneObject* player = nullptr; ///< a launcher on a player form: the killer of the player's shots
    std::vector<engine::SceneObject*> enemies;
};

} // namespace combattest
