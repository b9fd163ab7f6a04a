/*
 * Copies an inactive template with a child and checks what the copy holds: a plain field keeps its
 * value, a reference into the copied subtree moves to the matching object of the copy, and one to
 * an outside object stays.
 */
#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {
class Pointer : public GameComponent {
public:
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    float speed = 1;
    int created = 0;
    void onCreate() override { ++created; }
    static void describe(ClassBuilder<Pointer>& c) {
        c.field("inside", &Pointer::inside).field("outside", &Pointer::outside).field("speed", &Pointer::speed);
    }
};
class Instantiation : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerComponent<Pointer>("Pointer");
    }
};
} // namespace

TEST_F(Instantiation, CopiesFieldsAndRemapsReferencesInsideTheSubtree) {
    auto& outside = world->createObject("world");
    auto& tmpl = world->createObject("coin");
    auto& part = world->createObject("mesh", &tmpl);
    auto& p = tmpl.addComponent<Pointer>();
    p.inside = Ref<SceneObject>(&part);
    p.outside = Ref<SceneObject>(&outside);
    p.speed = 7;
    // Turned off before copying, so the copy starts inactive and its onCreate waits until
    // setActive(true).
    tmpl.setActive(false);

    SceneObject& copy = world->instantiate(tmpl, Vec3(1, 2, 3), math::identity());
    auto* cp = copy.component<Pointer>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->speed, 7);
    // The expected object is the copy's own "mesh", not part, which is the child of the template.
    EXPECT_EQ(cp->inside.get(), copy.find("mesh"));
    EXPECT_EQ(cp->outside.get(), &outside);
    EXPECT_FALSE(copy.activeSelf()) << "a copy of an inactive template is inactive";
    EXPECT_EQ(cp->created, 0);
    copy.setActive(true);
    EXPECT_EQ(cp->created, 1);
    EXPECT_FLOAT_EQ(copy.position().y, 2);
}
