// A class described with FIELD / OP, nested data described with StructBuilder, named values
// in data, delayed calls by member pointer, self-resetting statics and the scene's single
// instance.
#include <gtest/gtest.h>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameStatic.h"
#include "engine/core/StructBuilder.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {

enum class Gait { Walk, Trot, Gallop };
// Names stand in enumerator order, since the position in the list is the value: "gallop" is at 2,
// which is Gait::Gallop. Reordering one side without the other would shift what data means. The
// unnamed parameter serves to select the overload by type.
constexpr EnumNames<3> enumNames(Gait) { return {"gait", {"walk", "trot", "gallop"}}; }
// Has no enumNames overload, so data can give it just by index, and a name such as "B" is refused.
enum class Plain { A, B };

// Nested data that is decoded as an element of Rider::stops. Fields left out of the data keep the
// initial values given here.
struct Stop {
    std::string name;
    float wait = 1.0f;
    int axis = 0;
    Ref<SceneObject> marker;
    std::string note;
    int untouched = 7; ///< not described: copies along, never read from data
    static void describe(StructBuilder<Stop>& d) {
        // The name goes into the type name of a list, "array<stop>", and into error texts.
        // ValueNames lets the int axis be written as "Y" for 1, ScalarText turns 1.5 into "1.5"
        // and null into empty text, and check returns a message to report or nullptr to accept the
        // entry.
        d.name("stop")
            .fields(FIELD(name), FIELD(wait))
            .field(FIELD(axis), ValueNames{"X", "Y", "Z"})
            .field(FIELD(marker))
            .field(FIELD(note), ScalarText{})
            .check([](const Stop& s) { return s.name.empty() ? "stop without a name" : nullptr; });
    }
};

class Rider : public GameComponent {
public:
    int speed = 0;
    int direction = 1;
    Gait gait = Gait::Walk;
    Plain plain = Plain::A;
    std::vector<Stop> stops;
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Miss() { calls.push_back("Miss"); }
    // Missing from describe, so invoke by member pointer has no operation to find for it and logs
    // instead of queueing.
    void Undescribed() { calls.push_back("Undescribed"); }
    void Aim(int n) { calls.push_back("Aim " + std::to_string(n)); }
    static void describe(ClassBuilder<Rider>& c) {
        // The extra list after the value names holds aliases: "axis" finds the same field as
        // "direction", so data under either key loads.
        c.fields(FIELD(speed), FIELD(gait), FIELD(plain), FIELD(stops))
            .field(FIELD(direction), ValueNames{"X", "Y", "Z"}, {"axis"})
            .ops(OP(Hit), OP(Miss), OP(Aim));
    }
};

class Hud : public GameComponent {};
class Marker : public GameComponent {};

class Described : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        info = &registerComponent<Rider>("Rider");
        registerComponent<Hud>("Hud");
        obj = &world->createObject("rider");
        rider = &obj->addComponent<Rider>();
        // Resolves the id "m" to the marker. It captures this, not the pointer, so markerObj may
        // be assigned afterwards but must be set before a decode uses it.
        ctx.resolveId = [this](std::string_view id) { return id == "m" ? markerObj : nullptr; };
        markerObj = &world->createObject("marker");
    }
    /// Decodes one field of the rider from JSON text.
    bool load(const char* field, const char* json) {
        // The field is dereferenced unchecked, so the name has to be a described one or an alias.
        // Errors gather in ctx, which starts empty with the fixture of each test.
        return info->field(field)->decode(*rider, Json::parse(json), ctx);
    }
    const ClassInfo* info = nullptr;
    SceneObject* obj = nullptr;
    SceneObject* markerObj = nullptr;
    Rider* rider = nullptr;
    DecodeContext ctx;
};

} // namespace

TEST_F(Described, MacrosRegisterTheMembersUnderTheirOwnNames) {
    ASSERT_NE(info->field("speed"), nullptr);
    EXPECT_EQ(info->field("speed")->typeName, "int");
    EXPECT_EQ(info->field("stops")->typeName, "array<stop>");
    EXPECT_EQ(info->field("axis"), info->field("direction")); // the alias still loads
    ASSERT_NE(info->op("Aim"), nullptr);
    EXPECT_EQ(info->op("Aim")->argType, "int");
    EXPECT_TRUE(callOperation(*rider, "Aim", "3"));
    EXPECT_TRUE(callOperation(*rider, "Hit"));
    EXPECT_EQ(rider->calls, (std::vector<std::string>{"Aim 3", "Hit"}));
}

// On failure, value is the default the field keeps, since a refused value must leave the rider as
// it was.
struct NamedValueCase {
    const char* field;
    const char* json;
    bool ok;
    int value;            ///< the field's value afterwards, as an int
    const char* message;  ///< part of the error, when not ok
};

class NamedValues : public Described, public ::testing::WithParamInterface<NamedValueCase> {
protected:
    int read(const std::string& field) const {
        if (field == "gait") return int(rider->gait);
        if (field == "plain") return int(rider->plain);
        return rider->direction;
    }
};

TEST_P(NamedValues, DataWritesANameOrAnIndex) {
    const NamedValueCase& c = GetParam();
    EXPECT_EQ(load(c.field, c.json), c.ok) << c.json;
    EXPECT_EQ(read(c.field), c.value) << c.json;
    if (!c.ok) {
        ASSERT_EQ(ctx.errors.size(), 1u);
        EXPECT_NE(ctx.errors[0].find(c.message), std::string::npos) << ctx.errors[0];
    }
}

// Refused rows expect the initial value: 0 for gait and plain, 1 for direction. Index 3 fails for
// gait because three names allow 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Table, NamedValues,
    ::testing::Values(NamedValueCase{"gait", R"("gallop")", true, 2, ""}, NamedValueCase{"gait", "1", true, 1, ""},
                      NamedValueCase{"gait", R"("canter")", false, 0, R"(unknown gait "canter" (walk, trot, gallop))"},
                      NamedValueCase{"gait", "3", false, 0, "gait 3 is outside 0..2"},
                      NamedValueCase{"gait", "true", false, 0, "expected a gait name"},
                      NamedValueCase{"plain", "1", true, 1, ""},
                      NamedValueCase{"plain", R"("B")", false, 0, "expected an enum index"},
                      NamedValueCase{"direction", R"("Z")", true, 2, ""}, NamedValueCase{"direction", "0", true, 0, ""},
                      NamedValueCase{"direction", R"("W")", false, 1, R"(unknown value "W" (X, Y, Z))"},
                      NamedValueCase{"axis", R"("X")", true, 0, ""}));

TEST_F(Described, NamedEnumsAreWrittenBackByName) {
    rider->gait = Gait::Trot;
    rider->direction = 2;
    EXPECT_EQ(info->field("gait")->encode(*rider), Json("trot"));
    EXPECT_EQ(info->field("plain")->encode(*rider), Json(0));
    EXPECT_EQ(info->field("direction")->encode(*rider), Json(2)); // an int field stays a number
}

TEST_F(Described, NestedDataLoadsFieldByFieldAndKeepsDefaults) {
    // The first stop leaves out wait and the second leaves out axis and marker, so both given and
    // default values are covered. "#m" reaches ctx.resolveId as "m".
    ASSERT_TRUE(load("stops", R"([{"name": "gate", "axis": "Y", "marker": "#m", "note": 1.5},
                                  {"name": "well", "wait": 3, "note": null}])"))
        << (ctx.errors.empty() ? "" : ctx.errors[0]);
    ASSERT_EQ(rider->stops.size(), 2u);
    EXPECT_EQ(rider->stops[0].axis, 1);
    EXPECT_FLOAT_EQ(rider->stops[0].wait, 1.0f);
    EXPECT_EQ(rider->stops[0].marker.get(), markerObj);
    EXPECT_EQ(rider->stops[0].note, "1.5");
    EXPECT_FLOAT_EQ(rider->stops[1].wait, 3.0f);
    EXPECT_EQ(rider->stops[1].note, "");
    const Json back = info->field("stops")->encode(*rider);
    EXPECT_EQ(back[1]["name"], "well");
    EXPECT_FALSE(back[1].contains("untouched"));
}

TEST_F(Described, NestedDataErrorsNameTheEntryAndTheField) {
    ctx.file = "scene.json";
    ctx.field = "stops";
    // Four entries give three errors: entry 1 has text for a number, entry 2 fails the name check
    // and entry 3 is no object. Decoding goes on after an error, so they are reported together.
    EXPECT_FALSE(load("stops", R"([{"name": "gate"}, {"name": "well", "wait": "long"}, {"wait": 2}, 4])"));
    ASSERT_EQ(ctx.errors.size(), 3u);
    EXPECT_NE(ctx.errors[0].find("stops[1].wait: expected a number"), std::string::npos) << ctx.errors[0];
    EXPECT_NE(ctx.errors[1].find("stops[2]: stop without a name"), std::string::npos) << ctx.errors[1];
    EXPECT_NE(ctx.errors[2].find(R"(expected a stop {"name", "wait", "axis", "marker", "note"})"), std::string::npos)
        << ctx.errors[2];
    ASSERT_EQ(rider->stops.size(), 4u); // the good entries load, the bad ones keep their defaults
    EXPECT_EQ(rider->stops[0].name, "gate");
    EXPECT_FLOAT_EQ(rider->stops[1].wait, 1.0f);
}

TEST_F(Described, CopiedNestedReferencesPointIntoTheCopy) {
    SceneObject& root = world->createObject("root");
    SceneObject& inner = world->createObject("inner", &root);
    auto& r = root.addComponent<Rider>();
    // One marker lies inside the subtree of root and one outside, so the copy has to treat them
    // differently. The first stop sets untouched to 9, unlike its default 7, which shows that it
    // is copied though not described.
    r.stops = {Stop{"in", 1, 0, Ref<SceneObject>(inner), "", 9}, Stop{"out", 1, 0, Ref<SceneObject>(markerObj), "", 7}};
    SceneObject& copy = world->instantiate(root);
    Rider* c = copy.component<Rider>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->stops.size(), 2u);
    EXPECT_EQ(c->stops[0].marker.get(), &copy.child(0));
    EXPECT_EQ(c->stops[1].marker.get(), markerObj); // outside the copied subtree: unchanged
    EXPECT_EQ(c->stops[0].untouched, 9);
}

TEST_F(Described, InvokeByMemberRunsCancelsAndRefusesWhatIsNotDescribed) {
    // At 0.02 s per step the 0.04 s delay is two frames: nothing is due after step(1), and Hit has
    // run once step(2) has followed.
    rider->invoke(&Rider::Hit, 0.04f);
    rider->invoke(&Rider::Miss, 0.04f);
    EXPECT_TRUE(rider->isInvoking(&Rider::Miss));
    EXPECT_TRUE(rider->isInvoking("Miss")); // one queue for both forms
    rider->cancelInvoke(&Rider::Miss);
    EXPECT_FALSE(rider->isInvoking(&Rider::Miss));
    rider->invoke(&Rider::Undescribed, 0);
    EXPECT_TRUE(Log::contains("invoke: an operation Rider does not describe, on /rider"));
    step(1);
    EXPECT_TRUE(rider->calls.empty());
    step(2);
    EXPECT_EQ(rider->calls, (std::vector<std::string>{"Hit"}));
}

namespace {
GameStatic<int> lives{3};
GameStatic<Ref<Hud>> hudInstance;
} // namespace

TEST_F(Described, GameStaticsGoBackToTheirFirstValueAtReset) {
    lives = 1;
    Hud& hud = world->createObject("hud").addComponent<Hud>();
    hudInstance = &hud;
    EXPECT_TRUE(hudInstance);
    EXPECT_EQ(hudInstance.get(), &hud);
    EXPECT_TRUE(hudInstance == &hud);
    StaticState::resetAll();
    EXPECT_EQ(lives, 3);
    EXPECT_FALSE(hudInstance);
    // An emptied static reference throws when dereferenced instead of yielding a null pointer.
    EXPECT_THROW(hudInstance->object(), MissingReference);
}

TEST_F(Described, SceneSingleIsFoundOnceAndFollowsItsInstance) {
    SceneObject& first = world->createObject("hud1");
    Hud& a = first.addComponent<Hud>();
    Hud& b = world->createObject("hud2").addComponent<Hud>();
    EXPECT_EQ(&rider->sceneSingle<Hud>(), &a);
    EXPECT_EQ(world->single<Hud>(), &a);
    first.setActive(false); // no longer in the scene: the next one answers
    EXPECT_EQ(&rider->sceneSingle<Hud>(), &b);
    world->destroyNow(b.object());
    EXPECT_EQ(world->single<Hud>(), nullptr);
    // No Hud is left in the scene: a's object is inactive and b's is destroyed. single answers
    // with nullptr, while sceneSingle ends the step, which Guard::run catches, logs and reports as
    // false.
    const bool ran = Guard::run(rider, "Frame", [&] { rider->sceneSingle<Hud>(); });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Log::contains("the scene has no Hud")) << (Log::lines().empty() ? "" : Log::lines().back());
    // Activating a's object again shows that the failed lookup was not remembered.
    first.setActive(true);
    EXPECT_EQ(&rider->sceneSingle<Hud>(), &a);
}

TEST_F(Described, RequiredThingsEndTheStepWithTheirName) {
    std::shared_ptr<int> none;
    // require ends the step on an empty pointer, and the given text becomes part of the log line;
    // on a set pointer it yields the object itself, as the 4 below shows.
    EXPECT_FALSE(Guard::run(rider, "Ride", [&] { require(none, "saddle"); }));
    EXPECT_TRUE(Log::contains("saddle not set"));
    EXPECT_FALSE(Guard::run(rider, "Ride", [&] { rider->requireComponent<Hud>(); }));
    EXPECT_TRUE(Log::contains("/rider has no Hud"));
    Hud& h = obj->addComponent<Hud>();
    EXPECT_EQ(&rider->requireComponent<Hud>(), &h);
    auto set = std::make_shared<int>(4);
    EXPECT_EQ(require(set, "saddle"), 4);
}
