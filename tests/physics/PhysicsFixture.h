/*
 * Gives physics tests a world with a physics system in it, short builders for colliders and
 * bodies, and a journal of collision callbacks. A test builds its objects, attaches a recorder to
 * the one whose events matter, steps the world and then looks up entries by their text. Recorders
 * made through the fixture share its one journal, so entries from several objects stand in the
 * order the callbacks arrived. SetUp has to run first, because it fills in the pointer to the
 * physics system.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Register.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldFixture.h"

namespace physicstest {

/// Writes every zone and contact event as "label:hook:otherObject".
class EventRecorder : public engine::GameComponent {
public:
    std::string label;
    std::vector<std::string>* journal = nullptr;
    std::vector<engine::Contact> contacts; ///< copies of the contacts received
    void onZoneEntered(engine::Collider& o) override { note("enter", o); }
    void onZoneStay(engine::Collider& o) override { note("stay", o); }
    void onZoneLeft(engine::Collider& o) override { note("leave", o); }
    void onContact(const engine::Contact& c) override {
        contacts.push_back(c);
        note("contact", *c.other);
    }
    void onContactEnd(const engine::Contact& c) override { note("contactEnd", *c.other); }
    void note(const char* hook, engine::Collider& other) {
        // An object labelled "crate" that touches "Ground" adds "crate:contact:Ground"; with no
        // journal set the event is dropped.
        if (journal) journal->push_back(label + ":" + hook + ":" + other.object().name());
    }
};

/// A world with physics installed and helpers to build bodies.
class PhysicsFixture : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::registerPhysicsComponents();
        world->addSystem(std::make_unique<engine::PhysicsWorld>());
        physics = world->system<engine::PhysicsWorld>();
    }
    // The position is in world space even under a parent, and the size goes to the collider,
    // leaving the object's scale alone.
    engine::SceneObject& box(const std::string& name, engine::Vec3 pos, engine::Vec3 size = engine::Vec3(1),
                             engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = world->createObject(name, parent);
        o.setPosition(pos);
        o.addComponent<engine::BoxCollider>().size = size;
        return o;
    }
    engine::RigidBody& body(engine::SceneObject& o, float mass = 1) {
        auto& b = o.addComponent<engine::RigidBody>();
        b.mass = mass;
        return b;
    }
    // Centred half a metre down and one metre thick, so its top face lies at y = 0.
    engine::SceneObject& ground() { return box("Ground", engine::Vec3(0, -0.5f, 0), engine::Vec3(50, 1, 50)); }
    EventRecorder& recorder(engine::SceneObject& o, const std::string& label) {
        auto& r = o.addComponent<EventRecorder>();
        r.label = label;
        r.journal = &journal;
        return r;
    }
    /// Only the entries that are not stays (stays repeat every step).
    std::vector<std::string> withoutStays() const {
        std::vector<std::string> out;
        for (auto& s : journal)
            if (s.find(":stay:") == std::string::npos) out.push_back(s);
        return out;
    }
    int count(const std::string& entry) const { return int(std::count(journal.begin(), journal.end(), entry)); }

    // Borrowed: the world owns the system, so this must not be deleted here.
    engine::PhysicsWorld* physics = nullptr;
    std::vector<std::string> journal;
};

} // namespace physicstest
