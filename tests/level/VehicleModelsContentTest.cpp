// The vehicle forms of the shipped "gameplay" scene on their glTF models: the wheels and the
// collider sit where the model's wheels and body are, and the moving parts carry their
// behaviours (treads, wings, fans, boost, horn, blink).
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Systems.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/kits/tween/LoopRotation.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiButton.h"
#include "forms/vehicles/BlinkerEffect.h"
#include "forms/vehicles/EffectListener.h"
#include "forms/vehicles/FanRotate.h"
#include "forms/vehicles/TankController.h"
#include "forms/vehicles/playhorn.h"
#include "forms/vehicles/wings.h"
#include "level/LevelRules.h"
#include "level/levelmanager.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class VehicleModels : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        progress::selectedlevel.set(1);
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
        level = world->findFirst<levelmanager>(true);
        ASSERT_NE(level, nullptr);
    }
    SceneObject& form(int slot) { return *level->players[size_t(slot)]; }
    /// Shows a form as a transformation does (the level hides every form as it starts).
    SceneObject& drive(int slot) {
        step(2);
        SceneObject& f = form(slot);
        f.setActive(true);
        EXPECT_TRUE(f.activeInScene());
        return f;
    }
    /// The world box of a part's mesh.
    static Bounds meshBounds(SceneObject& part) {
        auto* r = part.component<MeshRenderer>();
        EXPECT_TRUE(r && r->meshData()) << part.name();
        if (!r || !r->meshData()) return {};
        return r->worldBounds();
    }
    levelmanager* level = nullptr;
};

struct FormCase {
    int slot;
    const char* body; ///< the part the collider must hold, below Model
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.body; }

class VehicleForms : public VehicleModels, public ::testing::WithParamInterface<FormCase> {};

TEST_P(VehicleForms, WheelsAndColliderMatchTheModel) {
    SceneObject& f = form(GetParam().slot);
    auto* vc = f.component<VehicleController>();
    ASSERT_NE(vc, nullptr);
    ASSERT_EQ(vc->wheelModels.size(), vc->wheelPositions.size());
    for (size_t i = 0; i < vc->wheelModels.size(); ++i) {
        ASSERT_TRUE(vc->wheelModels[i]) << "wheel " << i << " has no model";
        SceneObject& w = *vc->wheelModels[i];
        ASSERT_TRUE(w.component<MeshRenderer>()) << w.name();
        // The model's wheel under its mount, its centre a wheel radius (or a belt) up.
        const Vec3 at = f.inverseTransformPoint(w.position());
        EXPECT_NEAR(at.x, vc->wheelPositions[i].x, 0.05f) << w.name();
        EXPECT_NEAR(at.z, vc->wheelPositions[i].z, 0.05f) << w.name();
        EXPECT_NEAR(at.y, vc->wheelRadius, 0.06f) << w.name();
    }
    // The collider holds the body and is not much larger than it.
    SceneObject* body = f.find(std::string("Model/") + GetParam().body);
    ASSERT_NE(body, nullptr);
    const Bounds b = meshBounds(*body);
    auto* box = f.component<BoxCollider>();
    ASSERT_NE(box, nullptr);
    const Vec3 lo = f.position() + box->center - box->size * 0.5f, hi = f.position() + box->center + box->size * 0.5f;
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(b.min[k], lo[k] - 0.25f) << "axis " << k;
        EXPECT_LE(b.max[k], hi[k] + 0.25f) << "axis " << k;
        EXPECT_LE(box->size[k] - (b.max[k] - b.min[k]), 0.6f) << "axis " << k << ": the collider is much larger";
    }
    // The blink takes the body's meshes.
    auto* blink = f.component<BlinkerEffect>();
    ASSERT_NE(blink, nullptr);
    ASSERT_FALSE(blink->Bodymesheslist.empty());
    for (auto& m : blink->Bodymesheslist) {
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->component<MeshRenderer>()) << m->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, VehicleForms,
                         ::testing::Values(FormCase{levelrules::Car, "CarBody"}, FormCase{levelrules::Tank, "Hull"},
                                           FormCase{levelrules::FlyingCar, "FlyingCarBody"},
                                           FormCase{levelrules::Rickshaw, "RickshawBody"}));

TEST_F(VehicleModels, TankTreadsScrollTheirLinkTextureWithTheTanksSpeed) {
    SceneObject& tank = form(levelrules::Tank);
    auto* treads = tank.component<TankController>();
    ASSERT_NE(treads, nullptr);
    ASSERT_TRUE(treads->tankTreadMesh && treads->tankTreadMesh2);
    EXPECT_NE(treads->tankTreadMesh.get(), treads->tankTreadMesh2.get());
    drive(levelrules::Tank);
    step(2);
    Material* left = treads->tankTreadMesh->material.get();
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(left->texture("_MainTex")) << "the links scroll as a texture";
    tank.component<RigidBody>()->setVelocity(tank.forward() * 2.0f);
    step(1);
    // At the belts' rate the links keep pace with the ground: 2 m/s is 2.2 texture units a second.
    EXPECT_NEAR(treads->treadSpeed, 1.0f / 0.9f, 0.02f);
    EXPECT_NE(left->textureOffset("_MainTex").y, 0.0f);
    EXPECT_EQ(left->textureOffset("_MainTex"), treads->tankTreadMesh2->material->textureOffset("_MainTex"));
}

TEST_F(VehicleModels, TankEndWheelsTurnWithTheRoadWheelsOnlyWhileItDrives) {
    SceneObject& tank = drive(levelrules::Tank);
    auto* vc = tank.component<VehicleController>();
    ASSERT_NE(vc, nullptr);
    simulate(1.0f); // settles on its springs
    SceneObject* sprocket = tank.find("Model/SprocketL");
    ASSERT_NE(sprocket, nullptr);
    auto* spin = sprocket->component<LoopRotation>();
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->enabled()) << "a standing tank's sprocket stands";
    vc->controlEnabled = false;
    vc->setDriveInput(1, 0);
    simulate(1.5f);
    ASSERT_GT(vc->speed(), 1.0f);
    EXPECT_TRUE(spin->enabled()) << "driving, it turns";
    SceneObject& road = *vc->wheelModels[0];
    const Quat r0 = road.localRotation(), s0 = sprocket->localRotation();
    step(2);
    const Quat dr = road.localRotation() * glm::inverse(r0), ds = sprocket->localRotation() * glm::inverse(s0);
    EXPECT_GT(dr.x * dr.w * ds.x * ds.w, 0.0f) << "the sprocket turns against the road wheels";
}

TEST_F(VehicleModels, FlyingCarSpreadsItsWingsSpinsItsFansAndBoosts) {
    SceneObject& car = form(levelrules::FlyingCar);
    auto* w = car.component<wings>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->wing.size(), 2u);
    SceneObject& left = *w->wing[0];
    ASSERT_EQ(left.name(), "WingL");
    drive(levelrules::FlyingCar);
    step(3);
    // Arriving, the wings stand folded up along the body: the left wing's tip (its -x end,
    // 2.5 m out) high above its hinge, then spread level after the clip.
    const Vec3 hinge = left.position();
    EXPECT_GT(left.transformPoint(Vec3(-2.4f, 0, 0)).y - hinge.y, 1.5f) << "folded up";
    EXPECT_LT(left.transformPoint(Vec3(-2.4f, 0, 0)).x - hinge.x, 0.8f) << "along the body";
    simulate(1.2f);
    EXPECT_NEAR(left.transformPoint(Vec3(-2.4f, 0, 0)).y - left.position().y, 0.0f, 0.25f) << "spread";
    SceneObject& right = *w->wing[1];
    EXPECT_NEAR(right.transformPoint(Vec3(2.4f, 0, 0)).y - right.position().y, 0.0f, 0.25f) << "spread";

    // Each fan turns about its upright hub, whatever the frame rate.
    for (SceneObject* wing : {&left, &right}) {
        SceneObject* fan = wing->find(wing == &left ? "FanL" : "FanR");
        ASSERT_NE(fan, nullptr);
        auto* spin = fan->component<FanRotate>();
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->RotateAxis, FanRotate::Y);
        const Quat before = fan->localRotation();
        step(5);
        const Quat turned = fan->localRotation() * glm::inverse(before);
        EXPECT_LT(std::abs(glm::dot(turned, Quat(1, 0, 0, 0))), 0.999f) << fan->name() << " stands still";
        EXPECT_NEAR(std::abs(turned.y), glm::length(Vec3(turned.x, turned.y, turned.z)), 1e-3f) << "about y only";
    }

    // The boost button: held, the glow and the afterburner show; let go, they go out.
    auto* boost = car.component<EffectListener>();
    ASSERT_NE(boost, nullptr);
    ASSERT_TRUE(boost->Booseffect && boost->nos_AirEffect);
    EXPECT_FALSE(boost->Booseffect->activeSelf());
    SceneObject* button = level->controls[levelrules::FlyingCar]->find("BoostButton");
    ASSERT_NE(button, nullptr);
    button->component<UiButton>()->hold();
    EXPECT_TRUE(boost->Booseffect->activeSelf());
    EXPECT_TRUE(boost->nos_AirEffect->activeSelf());
    button->component<UiButton>()->release();
    EXPECT_FALSE(boost->Booseffect->activeSelf());
    EXPECT_FALSE(boost->nos_AirEffect->activeSelf());
}

TEST_F(VehicleModels, RickshawHornHonksFromItsButton) {
    SceneObject* horn = form(levelrules::Rickshaw).find("Model/Handlebar/Horn");
    ASSERT_NE(horn, nullptr);
    auto* h = horn->component<playhorn>();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->impact) << "the horn's sound";
    ASSERT_TRUE(h->horn1);
    SceneObject* button = level->controls[levelrules::Rickshaw]->find("HornButton");
    ASSERT_NE(button, nullptr);
    button->component<UiButton>()->press();
    EXPECT_EQ(h->honks(), 1);
}

// The robot and the car wear one mesh each: the colour scheme the player picks (the level
// manager's rccolours) must colour their paint and leave the rest (glass, tyres' walls, lamps,
// visor) as the model has it. What a vertex shows is its colour times the body material's
// texture twice over (albedo, and detail at twice its value): c * 2 * t * t.
struct PaintCase {
    int slot;
    const char* body;  ///< the body's part, below the form
    int scheme;
    const char* shows; ///< the scheme's colour on the paint
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.body << " scheme " << c.scheme; }

class PaintedForms : public VehicleModels, public ::testing::WithParamInterface<PaintCase> {};

Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

Vec3 rgb(const char* hex) {
    const unsigned v = unsigned(std::stoul(hex + 1, nullptr, 16));
    return Vec3(float((v >> 16) & 255u), float((v >> 8) & 255u), float(v & 255u)) / 255.0f;
}

TEST_P(PaintedForms, TheChosenSchemeColoursThePaintAndNothingElse) {
    const PaintCase& c = GetParam();
    SceneObject* body = form(c.slot).find(c.body);
    ASSERT_NE(body, nullptr) << c.body;
    auto* r = body->component<MeshRenderer>();
    ASSERT_TRUE(r && r->meshData() && r->material);
    std::shared_ptr<Material> shared = c.slot == levelrules::Robot ? level->robobodymat : level->carbodymat;
    ASSERT_EQ(r->material, shared) << "the body wears the material the colour menu re-skins";
    level->rccolours(c.scheme);
    auto skin = r->material->texture("_MainTex");
    ASSERT_TRUE(skin);
    ASSERT_EQ(r->material->texture("_DetailAlbedoMap"), skin);
    const Mesh& mesh = *r->meshData();
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    auto shown = [&](size_t i) {
        const Vec2 uv = mesh.vertices[i].uv - glm::floor(mesh.vertices[i].uv);
        const Color t = skin->pixel(std::min(skin->width() - 1, int(uv.x * float(skin->width()))),
                                    std::min(skin->height() - 1, int(uv.y * float(skin->height()))));
        return rgb(mesh.colors[i]) * rgb(t) * rgb(t) * 2.0f;
    };
    std::vector<float> paint[3];
    size_t trim = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3 own = rgb(mesh.colors[i]);
        if (glm::all(glm::greaterThan(own, Vec3(0.99f)))) {
            const Vec3 v = shown(i);
            for (int k = 0; k < 3; ++k) paint[k].push_back(v[k]);
            continue;
        }
        ++trim;
        const Vec3 v = shown(i);
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(v[k], own[k], 0.02f) << "vertex " << i << ": the skin tints a part it does not paint";
    }
    ASSERT_GT(paint[0].size(), mesh.vertices.size() / 5) << "the paint is a good part of the body";
    ASSERT_GT(trim, mesh.vertices.size() / 5) << "and so is the rest";
    // Most painted vertices show the scheme's colour itself (the seams, the stripe and the
    // scheme's mark vary it on the rest).
    const Vec3 want = rgb(c.shows);
    for (int k = 0; k < 3; ++k) {
        std::nth_element(paint[k].begin(), paint[k].begin() + long(paint[k].size() / 2), paint[k].end());
        EXPECT_NEAR(paint[k][paint[k].size() / 2], want[k], 0.04f) << "channel " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, PaintedForms,
                         ::testing::Values(PaintCase{levelrules::Car, "Model/CarBody", 0, "#E53935"},
                                           PaintCase{levelrules::Car, "Model/CarBody", 3, "#37474F"},
                                           PaintCase{levelrules::Car, "Model/CarBody", 4, "#FAFAFA"},
                                           PaintCase{levelrules::Robot, "Model/Armature/RobotBody", 0, "#1E88E5"},
                                           PaintCase{levelrules::Robot, "Model/Armature/RobotBody", 2, "#43A047"}));

// The look-book scene shows every vehicle model with its parts; it loads without a report.
class VehicleLookbook : public testsupport::WorldFixture {};

TEST_F(VehicleLookbook, LoadsEveryVehicleWithoutAReport) {
    registerAllComponents();
    EngineOptions options;
    options.headless = true;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    installAllSystems(*world, options);
    AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    SceneLoader::reset();
    ASSERT_TRUE(SceneLoader::readBuildList());
    std::string error;
    ASSERT_TRUE(SceneLoader::loadNow(*world, "vehicles", error)) << error;
    for (const auto& line : Log::lines()) EXPECT_EQ(line.find(": object "), std::string::npos) << line;
    for (const char* path : {"/tank/Model/Turret/Barrel", "/flyingcar/Model/WingL/FanL", "/flyingcar/Model/Boost",
                             "/rickshaw/Model/Handlebar/Horn", "/Saloon/Model/Body", "/Van/Model/Body", "/Taxi/Model/Body"}) {
        SceneObject* part = world->findPath(path);
        ASSERT_NE(part, nullptr) << path;
        auto* r = part->component<MeshRenderer>();
        ASSERT_TRUE(r && r->meshData()) << path << " draws its mesh";
    }
    SceneLoader::reset();
}

} // namespace
#endif
