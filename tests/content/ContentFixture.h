/*
 * Gives content tests a world backed by a temporary content folder, and a component whose fields
 * show what the loader decoded. SetUp points AssetCache at the new folder, resets the loader and
 * registers the component types and a text loader before it installs content into the world. A
 * test then writes files by paths relative to that folder and loads them. TearDown takes the world
 * down first and deletes the folder last.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Register.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "tests/support/WorldFixture.h"

namespace contenttest {

/// A component with one field of each kind the loader decodes.
class Probe : public engine::GameComponent {
public:
    int count = 0;
    float speed = 1.5f;
    std::string label = "default";
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> other;
    std::shared_ptr<std::string> text; // a text asset
    std::vector<engine::Vec3> points;
    engine::Color tint;
    // Counts onCreate calls, so a test can tell that a component was created exactly once.
    int created = 0;
    void onCreate() override { ++created; }
    static void describe(engine::ClassBuilder<Probe>& c) {
        c.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("label", &Probe::label, {"title"})
            .field("target", &Probe::target)
            .field("other", &Probe::other)
            .field("text", &Probe::text)
            .field("points", &Probe::points)
            .field("tint", &Probe::tint);
    }
};

/// A world with a throwaway content folder of its own.
class ContentFixture : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Process id and test name together keep runs at the same time out of each other's
        // folders; remove_all clears what an earlier run may have left.
        root = std::filesystem::temp_directory_path() /
               ("formshift-content-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        engine::AssetCache::clear();
        engine::AssetCache::setContentRoot(root);
        engine::SceneLoader::reset();
        engine::registerContentComponents();
        engine::registerComponent<Probe>("Probe");
        engine::AssetCache::registerLoader<std::string>([](const std::filesystem::path& f, std::string& err) {
            std::ifstream in(f);
            if (!in) {
                err = f.generic_string() + ": cannot be opened";
                return std::shared_ptr<std::string>();
            }
            return std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        });
        engine::installContent(*world, {});
    }
    void TearDown() override {
        WorldFixture::TearDown();
        engine::AssetCache::clear();
        std::filesystem::remove_all(root);
    }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a load reads it.
        std::ofstream(root / rel) << text;
    }
    /// Writes a build list of the given scene names (files scenes/NAME.json).
    void buildList(std::initializer_list<const char*> names) {
        // The names one and two give {"scenes": ["scenes/one.json","scenes/two.json"]}; no names
        // give an empty array.
        std::string s = "{\"scenes\": [";
        bool first = true;
        for (const char* n : names) {
            s += std::string(first ? "" : ",") + "\"scenes/" + n + ".json\"";
            first = false;
        }
        write("build.json", s + "]}");
        ASSERT_TRUE(engine::SceneLoader::readBuildList());
    }
    std::filesystem::path root;
};

} // namespace contenttest
