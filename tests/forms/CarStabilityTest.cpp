// The shipped car (its body, box and driving data as the gameplay scene has them) driven hard
// on flat ground: full lock at full speed and kerbs struck at speed and at an angle keep it
// on its wheels, and one that ends on its roof or its side anyway is put back on its wheels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/JsonFile.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/Register.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {

/// The car form's node of the shipped gameplay scene, its physics and driving components only.
nlohmann::json shippedCar() {
    std::ifstream in(std::string(FORMSHIFT_CONTENT_DIR) + "/scenes/gameplay.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Forms")
            for (const auto& form : o["children"])
                if (form.value("name", "") == "car") {
                    nlohmann::json node = {{"name", "Car"}, {"components", nlohmann::json::array()}};
                    for (auto c : form["components"]) {
                        const std::string type = c["type"];
                        if (type != "RigidBody" && type != "BoxCollider" && type != "VehicleController") continue;
                        if (type == "VehicleController") {
                            c["fields"].erase("wheelModels");
                            c["fields"].erase("engineSound");
                        }
                        node["components"].push_back(c);
                    }
                    return node;
                }
    ADD_FAILURE() << "no car form in scenes/gameplay.json";
    return {};
}

class CarStability : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerKitsComponents();
        box("Ground", Vec3(0, -0.5f, 0), Vec3(4000, 1, 4000));
    }
    VehicleController& car(Vec3 at = Vec3(0, 0.3f, 0), Vec3 euler = Vec3(0)) {
        std::string error;
        auto doc = JsonFile::parse(shippedCar().dump(), "car.json", error);
        EXPECT_TRUE(doc) << error;
        SceneBuilder builder(*world, "car.json");
        auto made = builder.buildOne(*doc);
        EXPECT_TRUE(made);
        builder.applyFields();
        for (const auto& e : builder.errors()) ADD_FAILURE() << e;
        made->setPosition(at);
        made->setEulerAngles(euler);
        SceneObject& o = world->attach(std::move(made));
        VehicleController& vc = *o.component<VehicleController>();
        vc.controlEnabled = false;
        return vc;
    }
    /// How far the car's roof leans from the sky: 0 upright, 90 on its side, 180 on its roof.
    static float lean(const VehicleController& vc) {
        return math::degrees(std::acos(std::clamp(vc.object().up().y, -1.0f, 1.0f)));
    }
    /// Drives `seconds` with these inputs; the largest lean on the way.
    float drive(VehicleController& vc, float pedal, float steer, float seconds) {
        vc.setDriveInput(pedal, steer);
        float worst = 0;
        for (int i = 0; i < int(seconds / 0.02f); ++i) {
            step();
            worst = std::max(worst, lean(vc));
        }
        return worst;
    }
    /// Brakes to a stop and lets it rest on its springs.
    void settle(VehicleController& vc) {
        for (int i = 0; i < 300 && std::abs(vc.speed()) > 0.5f; ++i) drive(vc, vc.speed() > 0 ? -1.0f : 1.0f, 0, 0.02f);
        drive(vc, 0, 0, 2.0f);
    }
    /// Up to its top speed in a straight line.
    void flatOut(VehicleController& vc) {
        drive(vc, 0, 0, 0.5f);
        vc.setSpeed(vc.topSpeed);
        drive(vc, 1, 0, 1.0f);
    }
};

struct TurnCase {
    const char* name;
    float steer;
    float seconds;
};

class FullSpeedTurn : public CarStability, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(FullSpeedTurn, StaysOnItsWheels) {
    VehicleController& vc = car();
    flatOut(vc);
    ASSERT_GT(vc.speed(), vc.topSpeed * 0.85f);
    const float worst = drive(vc, 1, GetParam().steer, GetParam().seconds);
    EXPECT_LT(worst, 30.0f) << "leaned " << worst << " degrees";
    settle(vc);
    EXPECT_LT(lean(vc), 5.0f) << "did not come back onto its wheels: " << lean(vc);
}

INSTANTIATE_TEST_SUITE_P(Cars, FullSpeedTurn,
                         ::testing::Values(TurnCase{"full_lock_right", 1.0f, 4.0f}, TurnCase{"full_lock_left", -1.0f, 4.0f},
                                           TurnCase{"half_lock", 0.5f, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KerbCase {
    const char* name;
    float angle;  ///< between the kerb and the car's path, degrees
    float height; ///< m
    float steer;
};

class KerbHit : public CarStability, public ::testing::WithParamInterface<KerbCase> {};

TEST_P(KerbHit, StaysOnItsWheels) {
    const KerbCase& c = GetParam();
    SceneObject& kerb = box("Kerb", Vec3(0, c.height / 2, 80), Vec3(30, c.height, 0.4f));
    kerb.setEulerAngles(Vec3(0, 90.0f - c.angle, 0));
    VehicleController& vc = car();
    flatOut(vc);
    const float worst = drive(vc, 1, c.steer, 4.0f);
    EXPECT_LT(worst, 45.0f) << "leaned " << worst << " degrees";
    settle(vc);
    EXPECT_LT(lean(vc), 20.0f) << "did not come back onto its wheels: " << lean(vc) << " at " << vc.object().position().x << ", "
                              << vc.object().position().y << ", " << vc.object().position().z << " speed " << vc.speed()
                              << " v " << glm::length(vc.object().component<RigidBody>()->velocity());
    EXPECT_GT(vc.object().position().z, 80.0f) << "it never got over the kerb";
}

INSTANTIATE_TEST_SUITE_P(Cars, KerbHit,
                         ::testing::Values(KerbCase{"square_on", 90, 0.15f, 0}, KerbCase{"at_30_degrees", 30, 0.15f, 0},
                                           KerbCase{"at_15_degrees", 15, 0.2f, 0},
                                           KerbCase{"high_at_45_degrees", 45, 0.2f, 0},
                                           KerbCase{"square_on_steering", 90, 0.15f, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
