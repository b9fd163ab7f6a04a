#pragma once
// What the scene and template targets share: a throwaway content folder, the content
// components, and a component with a field of every kind the loaders decode.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Register.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/EngineOptions.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fuzz {

class Probe : public engine::GameComponent {
public:
    int count = 0;
    float speed = 1.5f;
    bool on = false;
    std::string label;
    engine::Vec3 where;
    engine::Color tint;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> other;
    std::vector<engine::Vec3> points;
    std::vector<std::string> names;
    static void describe(engine::ClassBuilder<Probe>& c) {
        c.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("on", &Probe::on)
            .field("label", &Probe::label)
            .field("where", &Probe::where)
            .field("tint", &Probe::tint)
            .field("target", &Probe::target)
            .field("other", &Probe::other)
            .field("points", &Probe::points)
            .field("names", &Probe::names);
    }
};

/// A world on a content folder of its own (made once per process), with a template and a
/// text asset for the inputs to name.
struct Content {
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
    Content() {
        engine::Log::setEcho(false);
        std::string dir = (std::filesystem::temp_directory_path() / "formshift-fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) abort();
        root = dir;
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
        std::ofstream(root / "templates" / "box.json") << R"({"template": {"name": "Box", "components": [{"type": "Probe"}]}})";
        std::ofstream(root / "build.json") << R"({"scenes": ["scenes/fuzz.json"]})";
        engine::AssetCache::setContentRoot(root);
        engine::registerContentComponents();
        engine::registerComponent<Probe>("Probe");
        world = std::make_unique<engine::World>();
        engine::installContent(*world, engine::EngineOptions{});
    }
    ~Content() { std::filesystem::remove_all(root); }
    void write(const std::string& rel, const uint8_t* data, size_t size) {
        std::ofstream(root / rel, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    /// Drops what the last input loaded: the cache would otherwise answer the next from memory.
    void forget() {
        engine::AssetCache::clear();
        engine::Log::clear();
    }
};

} // namespace fuzz
