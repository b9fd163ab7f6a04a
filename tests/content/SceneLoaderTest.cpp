/*
 * Drives SceneLoader and AssetCache with small JSON files written into a temporary content folder,
 * then checks the world, the error text and the log. A table of faulty files separates those that
 * stop the whole load from those that cost just one value. Further tests cover links, templates
 * with overrides, and bytes that are not UTF-8. Others follow the timing of loads: loadFileNow and
 * loadNow act at once, loadScene waits for the end of the frame, and an async load advances over
 * frames until it may activate.
 */
#include "tests/content/ContentFixture.h"

#include <sys/stat.h>

#include "engine/core/DecodeContext.h"
#include "engine/core/StateHash.h"

#include <cctype>
#include <fstream>

using namespace engine;
using contenttest::ContentFixture;
using contenttest::Probe;

namespace {
class SceneLoading : public ContentFixture {};

// A refers to #b before b is defined further down, so a reference can resolve only once the
// objects exist. The field called title reaches label by its alias.
const char* kGood = R"({"scene": "good", "objects": [
  {"id": "a", "name": "A", "tag": "manager", "position": [1, 2, 3], "rotation": [0, 90, 0],
   "components": [{"type": "Probe", "fields": {"count": 3, "title": "renamed", "target": "#b", "other": "#b",
                                              "text": "notes/hello.txt", "points": [[0,0,0],[1,0,0]]}}],
   "children": [{"id": "b", "name": "B", "components": [{"type": "Probe"}]}]}
]})";
} // namespace

TEST_F(SceneLoading, BuildsObjectsFieldsAndReferences) {
    write("notes/hello.txt", "hi");
    write("scenes/good.json", kGood);
    std::string error;
    ASSERT_TRUE(SceneLoader::loadFileNow(*world, "scenes/good.json", error)) << error;
    SceneObject* a = world->findPath("/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "manager");
    EXPECT_FLOAT_EQ(a->position().z, 3);
    EXPECT_NEAR(a->eulerAngles().y, 90, 1e-3);
    auto* p = a->component<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label, "renamed") << "an alias keeps a renamed field loading";
    // Both fields hold the text #b; the field's type decides whether it becomes the object B or
    // the Probe on B.
    EXPECT_EQ(p->target.get(), world->findPath("/A/B"));
    EXPECT_EQ(p->other.get(), world->findPath("/A/B")->component<Probe>());
    ASSERT_TRUE(p->text);
    EXPECT_EQ(*p->text, "hi");
    EXPECT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->created, 1);
    EXPECT_EQ(world->sceneName(), "good");
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

// One row of the faulty-file table. With loads true the fault is logged and the scene still comes
// up; with loads false loadFileNow must return false.
struct BadFile {
    const char* what;
    std::string scene;       // the scene file's text
    bool loads;              // the load goes through (with the value at its default)
    const char* message;     // part of the one report
    const char* fifo = "";   // a content path made a FIFO before the load (no writer ever comes)
};

class BadFiles : public ContentFixture, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, ReportFileObjectComponentAndField) {
    const BadFile& c = GetParam();
    // The two templates name each other as children, so a copy of either would never end. Just the
    // template cycle row uses them.
    write("templates/loop_a.json", R"({"template": {"name": "A", "children": [{"template": "templates/loop_b.json"}]}})");
    write("templates/loop_b.json", R"({"template": {"name": "B", "children": [{"template": "templates/loop_a.json"}]}})");
    write("scenes/bad.json", c.scene);
    if (*c.fifo) {
        std::filesystem::create_directories((root / c.fifo).parent_path());
        // mkfifo fails on a path that exists, so the file goes first; in the scene row that is the
        // bad.json just written.
        std::filesystem::remove(root / c.fifo);
        ASSERT_EQ(mkfifo((root / c.fifo).c_str(), 0600), 0);
    }
    auto& before = world->createObject("Before");
    // The Ref stays set only while its object is alive, which shows whether a failed load touched
    // the world.
    Ref<SceneObject> keep(&before);
    std::string error;
    const bool ok = SceneLoader::loadFileNow(*world, "scenes/bad.json", error);
    EXPECT_EQ(ok, c.loads) << c.what;
    EXPECT_TRUE(Log::contains("scenes/bad.json")) << c.what;
    EXPECT_TRUE(Log::contains(c.message)) << c.what << ": " << (Log::lines().empty() ? "" : Log::lines().back());
    // The long rows hold a value of 200000 characters, so a message that quoted it whole would
    // break this limit.
    for (const auto& line : Log::lines())
        EXPECT_LT(line.size(), 1000u) << c.what << ": a bad value is quoted by a short prefix";
    if (!ok) {
        EXPECT_TRUE(keep) << "a failed load leaves the current scene standing";
    }
}

// Builds a scene whose objects nest `levels` deep. Each level opens an object and its children
// array, so 70 levels make 140 nested brackets plus the outer two: 142, well past the limit of 64.
std::string deep(int levels) {
    std::string s = R"({"scene": "deep", "objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}
const std::string kDeep = deep(70);
const std::string kLong(200000, 'x'); // a value far too long to quote whole

/// A scene of one object "A" with a Probe whose fields are `fields` (JSON text).
std::string probeScene(const std::string& fields) {
    // The text goes in unescaped, so the caller supplies the quotes and can pass broken bytes on
    // purpose.
    return R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {)" + fields + "}}]}]}";
}

// Rows with false include broken syntax, excess depth, a bad template, a duplicate id and a number
// past the range of a double, such as 1e999. Rows with true lose a value or a component and load
// the rest. In the UTF-8 row 83 bytes come before the first bad one, hence column 84; its literal
// is split after \xfe because a hex escape would otherwise take the following 00 as more digits.
// The long rows put kLong where a report might quote it.
INSTANTIATE_TEST_SUITE_P(
    Content, BadFiles,
    ::testing::Values(
        BadFile{"not JSON", "{ this is not json", false, "not valid JSON"},
        BadFile{"too deep", kDeep, false, "nested deeper than 64"},
        BadFile{"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", true,
                "object /A: component Nope: unknown component class"},
        BadFile{"wrong field type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "three"}}]}]})",
                true, "object /A, component Probe, field count: expected an int"},
        BadFile{"missing id", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": "#ghost"}}]}]})",
                true, "field target: reference to missing id #ghost"},
        BadFile{"template cycle", R"({"objects": [{"template": "templates/loop_a.json"}]})", false, "template cycle"},
        BadFile{"missing template", R"({"objects": [{"name": "Yard", "children": [{"name": "Crate", "template": "templates/gone.json"}]}]})",
                false, "object /Yard/Crate: template templates/gone.json: "},
        BadFile{"missing template of an unnamed copy", R"({"objects": [{"template": "templates/gone.json"}]})", false,
                "object /(copy of templates/gone.json): template templates/gone.json: "},
        BadFile{"number too large for a transform", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", false,
                "number too large for a double"},
        BadFile{"transform of the wrong shape", R"({"objects": [{"name": "A", "position": [1, "x"]}]})", true,
                "object /A: position: expected [x, y, z]"},
        BadFile{"asset outside content", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"text": "../../etc/passwd"}}]}]})",
                true, "leaves content/"},
        BadFile{"absolute asset", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"text": "/etc/passwd"}}]}]})",
                true, "is absolute"},
        BadFile{"text that is not UTF-8 in a colour", probeScene("\"tint\": \"#ff\xff\xfe" "00\""), false,
                "bad.json:1:84: not valid JSON (text that is not UTF-8)"},
        BadFile{"objects not an array", R"({"objects": {"name": "A"}})", false, "a scene file holds"},
        BadFile{"scene file that is a FIFO", "", false, "is a FIFO, not a regular file", "scenes/bad.json"},
        BadFile{"asset that is a FIFO", probeScene(R"("text": "notes/pipe.txt")"), true, "is a FIFO, not a regular file",
                "notes/pipe.txt"},
        BadFile{"asset that is a folder", probeScene(R"("text": "scenes")"), true, "is a folder, not a regular file"},
        BadFile{"long object name", R"({"objects": [{"name": ")" + kLong + R"(", "components": [{"type": "Probe", "fields": {"count": "x"}}]}]})",
                true, "expected an int"},
        BadFile{"long component type", R"({"objects": [{"name": "A", "components": [{"type": ")" + kLong + R"("}]}]})", true,
                "unknown component class"},
        BadFile{"long field name", probeScene("\"" + kLong + "\": 1"), true, "unknown field"},
        BadFile{"long text in an int field", probeScene(R"("count": ")" + kLong + "\""), true, "expected an int"},
        BadFile{"long reference", probeScene(R"("target": "#)" + kLong + "\""), true, "reference to missing id"},
        BadFile{"long absolute asset path", probeScene(R"("text": "/)" + kLong + "\""), true, "is absolute"},
        BadFile{"long missing asset path", probeScene(R"("text": ")" + kLong + "\""), true, "too long"},
        BadFile{"long template path", R"({"objects": [{"template": ")" + kLong + R"("}]})", false, "template"},
        BadFile{"long unknown key", R"({"objects": [{"name": "A", ")" + kLong + R"(": 1}]})", true, "unknown key"},
        BadFile{"long duplicate id", R"({"objects": [{"id": ")" + kLong + R"(", "name": "A"}, {"id": ")" + kLong + R"(", "name": "B"}]})",
                false, "duplicate id"},
        BadFile{"long layer name", R"({"objects": [{"name": "A", "layer": ")" + kLong + R"("}]})", true, "unknown layer"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "not JSON" becomes
        // not_JSON, and names must still differ after the change. The cast is needed because
        // isalnum is undefined for negative char values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Values that never went through a file (a console argument, a store string) can hold any
// bytes: the field's message and the state hash show them as U+FFFD instead of throwing.
TEST_F(SceneLoading, BytesThatAreNotUtf8AreShownNotThrown) {
    auto& a = world->createObject("A");
    auto& p = a.addComponent<Probe>();
    DecodeContext ctx;
    ctx.file = "console";
    Color c;
    // Neither 0xFF nor 0xFE can occur in UTF-8, so each becomes one U+FFFD, written EF BF BD in
    // the expected text: two bad bytes, two marks.
    EXPECT_FALSE(FieldTraits<Color>::decode(Json("#\xff\xfe"), c, ctx));
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("expected a colour \"#RRGGBB\", found string \"#\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos)
        << ctx.errors[0];
    // 0xC3 opens a two-byte sequence and needs a byte from 0x80 to 0xBF next; the bracket is 0x28,
    // so the sequence is broken.
    p.label = "\xc3(";
    EXPECT_NO_THROW(StateHash::of(*world));
}

// A link inside content/ is followed where it really goes: one that stays inside is fine;
// one that leads out (a scene, a template, a folder of assets) is refused with a line naming
// the link and its real target, whatever the path's text says.
TEST_F(SceneLoading, LinksOutOfTheContentAreRefusedByName) {
    namespace fs = std::filesystem;
    // A sibling of root whose path begins with root's own text, so a bare comparison of prefixes
    // would take it for a place inside. TearDown does not remove it; the test does, before and
    // after.
    const fs::path outside = root.string() + "-outside";
    fs::remove_all(outside);
    fs::create_directories(outside / "notes");
    std::ofstream(outside / "notes" / "hello.txt") << "from outside";
    std::ofstream(outside / "s.json") << probeScene(R"("count": 7)");
    std::ofstream(outside / "t.json") << R"({"template": {"name": "T"}})";
    write("notes/inside.txt", "from inside");
    fs::create_symlink(outside / "notes", root / "shared");
    fs::create_symlink(outside / "s.json", root / "scenes" / "linked.json");
    fs::create_symlink(outside / "t.json", root / "scenes" / "t.json");
    // A relative target counts from the folder that holds the link, so from scenes/ this ends at
    // notes/inside.txt within the content.
    fs::create_symlink("../notes/inside.txt", root / "scenes" / "inside.txt");
    // The temporary folder may itself be reached through a link, so the expected path is resolved
    // as the reported one is.
    const std::string out = fs::weakly_canonical(outside).generic_string();
    std::string error;
    EXPECT_FALSE(SceneLoader::loadFileNow(*world, "scenes/linked.json", error));
    EXPECT_TRUE(Log::contains("asset path 'scenes/linked.json': 'scenes/linked.json' is a link to '" + out + "/s.json', outside content/"))
        << (Log::lines().empty() ? error : Log::lines().back());

    write("scenes/s.json", probeScene(R"("text": "shared/hello.txt", "label": "x")"));
    // Here the link is a folder on the way to the asset: the scene loads, text stays null, and the
    // report names the link, not the file below it.
    ASSERT_TRUE(SceneLoader::loadFileNow(*world, "scenes/s.json", error)) << error;
    EXPECT_FALSE(world->findPath("/A")->component<Probe>()->text);
    EXPECT_TRUE(Log::contains("asset path 'shared/hello.txt': 'shared' is a link to '" + out + "/notes', outside content/"));

    write("scenes/t.json", R"({"objects": [{"template": "scenes/t.json"}]})");
    write("scenes/u.json", R"({"objects": [{"template": "scenes/t.json"}]})");
    SceneLoader::loadFileNow(*world, "scenes/u.json", error);
    EXPECT_TRUE(Log::contains("'scenes/t.json' is a link to '" + out + "/t.json', outside content/"));

    write("scenes/v.json", probeScene(R"("text": "scenes/inside.txt")"));
    ASSERT_TRUE(SceneLoader::loadFileNow(*world, "scenes/v.json", error)) << error;
    ASSERT_TRUE(world->findPath("/A")->component<Probe>()->text) << "a link that stays inside is followed";
    EXPECT_EQ(*world->findPath("/A")->component<Probe>()->text, "from inside");
    fs::remove_all(outside);
}

TEST_F(SceneLoading, ValuesAfterABadOneStillLoad) {
    write("scenes/s.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe",
        "fields": {"count": "bad", "speed": 4, "nosuch": 1}}]}]})");
    std::string error;
    ASSERT_TRUE(SceneLoader::loadFileNow(*world, "scenes/s.json", error));
    auto* p = world->findPath("/A")->component<Probe>();
    // count keeps its default of 0, while speed still moves from 1.5 to 4: a bad field does not
    // stop the ones after it.
    EXPECT_EQ(p->count, 0);
    EXPECT_FLOAT_EQ(p->speed, 4);
    EXPECT_TRUE(Log::contains("field nosuch: unknown field"));
}

TEST_F(SceneLoading, TemplatesWithOverridesAndLocalIds) {
    write("templates/coin.json", R"({"template": {"id": "root", "name": "Coin", "tag": "coin",
        "components": [{"type": "Probe", "fields": {"count": 1, "target": "#mesh"}}],
        "children": [{"id": "mesh", "name": "Mesh", "components": [{"type": "Probe", "fields": {"label": "gold"}}]}]}})");
    // c1 changes its copy in three ways: overrides reach objects below the root by path, its name
    // and position replace the template's, and its components list sets fields on the Probe
    // already there. c2 takes the template as it is. Picker, outside both copies, needs #c1/mesh:
    // the copy's id, then the id inside it.
    write("scenes/s.json", R"({"objects": [
        {"id": "c1", "template": "templates/coin.json", "name": "Coin1", "position": [5, 0, 0],
         "overrides": [{"path": "Mesh", "component": "Probe", "field": "label", "value": "silver"},
                       {"path": "Mesh", "children": [{"id": "gem", "name": "Gem",
                           "components": [{"type": "Probe", "fields": {"target": "#mesh"}}]}]}],
         "components": [{"type": "Probe", "fields": {"count": 9}}]},
        {"id": "c2", "template": "templates/coin.json"},
        {"name": "Picker", "components": [{"type": "Probe", "fields": {"target": "#c1/mesh"}}]}]})");
    std::string error;
    ASSERT_TRUE(SceneLoader::loadFileNow(*world, "scenes/s.json", error)) << error;
    SceneObject* c1 = world->findPath("/Coin1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->tag(), "coin");
    EXPECT_FLOAT_EQ(c1->position().x, 5);
    EXPECT_EQ(c1->components<Probe>().size(), 1u) << "a listed component merges into the template's";
    // count goes from the template's 1 to 9, while target, which the scene does not list, keeps
    // the template's #mesh.
    EXPECT_EQ(c1->component<Probe>()->count, 9);
    EXPECT_EQ(c1->component<Probe>()->target.get(), c1->find("Mesh")) << "ids are local to each copy";
    EXPECT_EQ(c1->find("Mesh")->component<Probe>()->label, "silver");
    // c2 gives no name, so it keeps Coin from the template; its gold label shows that c1's
    // overrides stayed in c1.
    SceneObject* c2 = world->findPath("/Coin");
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->find("Mesh")->component<Probe>()->label, "gold");
    EXPECT_EQ(world->findPath("/Picker")->component<Probe>()->target.get(), c1->find("Mesh"));
    // An override's children go below its object and resolve their references in the copy.
    SceneObject* gem = c1->find("Mesh/Gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->component<Probe>()->target.get(), c1->find("Mesh"));
    EXPECT_EQ(c2->find("Mesh/Gem"), nullptr);
}

TEST_F(SceneLoading, TemplateAssetFieldInstantiatesAtRunTime) {
    write("templates/coin.json", R"({"template": {"name": "Coin", "components": [{"type": "Probe", "fields": {"count": 2}}]}})");
    std::string err;
    auto tmpl = AssetCache::load<TemplateAsset>("templates/coin.json", err);
    ASSERT_TRUE(tmpl) << err;
    // Two copies of one loaded template must be separate objects, each with its own position and a
    // single onCreate.
    SceneObject& a = world->instantiate(*tmpl, Vec3(1, 0, 0), math::identity());
    SceneObject& b = world->instantiate(*tmpl, Vec3(2, 0, 0), math::identity());
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.component<Probe>()->count, 2);
    EXPECT_EQ(b.component<Probe>()->created, 1);
    EXPECT_FLOAT_EQ(b.position().x, 2);
}

TEST_F(SceneLoading, ByNameAndIndexKeepingSurvivors) {
    write("scenes/one.json", R"({"scene": "one", "objects": [{"name": "First"}]})");
    write("scenes/two.json", R"({"scene": "two", "objects": [{"name": "Second"}]})");
    // The order of the list sets the indices: one is 0 and two is 1, which loadScene(1) relies on
    // below.
    buildList({"one", "two"});
    std::string error;
    ASSERT_TRUE(SceneLoader::loadNow(*world, "one", error));
    auto& kept = world->createObject("Music");
    kept.keepAcrossLoads();
    // The Ref tells the two stages apart: still set right after loadScene, cleared once step() has
    // replaced the old scene.
    Ref<SceneObject> first(world->findPath("/First"));
    SceneLoader::loadScene(1);
    EXPECT_TRUE(first) << "a load happens at the end of the frame";
    step();
    EXPECT_FALSE(first);
    EXPECT_EQ(world->sceneName(), "two");
    EXPECT_EQ(world->sceneIndex(), 1);
    EXPECT_NE(world->findPath("/Second"), nullptr);
    EXPECT_NE(world->findPath("/Music"), nullptr);
    EXPECT_FALSE(SceneLoader::loadNow(*world, "three", error));
    EXPECT_NE(error.find("not in content/build.json"), std::string::npos);
}

TEST_F(SceneLoading, AsyncHoldsAtNineTenthsUntilAllowedAndCompletesAtScaleZero) {
    write("scenes/one.json", R"({"scene": "one", "objects": [{"name": "First"}]})");
    write("scenes/two.json", R"({"scene": "two", "objects": [{"name": "Second"}]})");
    buildList({"one", "two"});
    std::string error;
    ASSERT_TRUE(SceneLoader::loadNow(*world, "one", error));
    // With game time stopped, the load has to advance by frames and not by scaled time.
    GameTimeScale::set(0);
    auto load = SceneLoader::loadSceneAsync("two");
    load->allowActivation = false;
    // Starts below 0, so the first comparison passes even with no progress; after that the value
    // may stand still but not fall.
    float last = -1;
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_GE(load->progress(), last);
        last = load->progress();
    }
    // The load waits here with scene one still in place. Once allowActivation is set, two steps
    // are enough to switch the world and report 1.0.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world->sceneName(), "one");
    load->allowActivation = true;
    step(2);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world->sceneName(), "two");
}

TEST_F(SceneLoading, AsyncLoadOfUnknownSceneFailsAtOnce) {
    buildList({});
    // The list is empty, so the failure is known on return, without a step. Code that waits on
    // isDone() alone would not see it, since that stays false.
    auto load = SceneLoader::loadSceneAsync("nowhere");
    EXPECT_TRUE(load->failed());
    EXPECT_FALSE(load->isDone());
}

TEST_F(SceneLoading, AThrowingAssetLoaderFailsThatAssetOnly) {
    struct Fussy {};
    AssetCache::registerLoader<Fussy>([](const std::filesystem::path&, std::string&) -> std::shared_ptr<Fussy> {
        throw std::runtime_error("bad header");
    });
    write("x.bin", "?");
    std::string err;
    // load turns the exception into a null result and puts its text in err, so the throw does not
    // reach the caller.
    EXPECT_EQ(AssetCache::load<Fussy>("x.bin", err), nullptr);
    EXPECT_NE(err.find("bad header"), std::string::npos) << err;
}
