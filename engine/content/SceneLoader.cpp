/*
 * Loads scenes by name, index or path and replaces the world's current scene, either at once,
 * through a requested scene switch, or in steps across frames. Names and indices come from
 * build.json, so the build list must be read before they can be found; loading by path does not
 * need it. The list, the chosen world and the running asynchronous loads live in one process-wide
 * state without locking. All routes end in the same build step, which touches the current scene
 * only after the new one has been built.
 */
#include "engine/content/SceneLoader.h"

#include <filesystem>

#include "engine/content/JsonFile.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// `names` and `files` run in parallel: the position in both is the scene's index, and a name is
// its file's stem. `world` is an explicit choice that takes precedence over the current world.
struct LoaderState {
    std::vector<std::string> names;
    std::vector<std::string> files;
    World* world = nullptr;
    std::vector<std::shared_ptr<SceneLoad>> loads;
};
LoaderState& st() {
    static LoaderState s;
    return s;
}
World* worldOrCurrent() { return st().world ? st().world : World::current(); }

std::string stemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Compares names exactly and takes the first match. On failure only `error` is written.
bool lookup(std::string_view name, std::string& file, int& index, std::string& error) {
    auto& s = st();
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) {
            file = s.files[i];
            index = int(i);
            return true;
        }
    error = "scene \"" + std::string(name) + "\" is not in content/build.json";
    return false;
}

/// Reads and checks a scene file; the parsed document or null.
std::shared_ptr<JsonFile::Document> readScene(const std::string& contentPath, std::string& error) {
    std::filesystem::path file = AssetCache::resolve(contentPath, error);
    if (file.empty()) return nullptr;
    auto doc = JsonFile::read(file, error);
    if (!doc) return nullptr;
    // The build step indexes "objects" directly, so its presence and type must be settled here.
    if (!doc->IsObject() || !doc->HasMember("objects") || !(*doc)["objects"].IsArray()) {
        error = contentPath + ": a scene file holds {\"scene\": name, \"objects\": [...]}";
        return nullptr;
    }
    return doc;
}

std::string sceneNameOf(const JsonFile::Document& doc, const std::string& fallback) {
    auto it = doc.FindMember("scene");
    return it != doc.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : fallback;
}

bool buildScene(World& world, const JsonFile::Document& doc, const std::string& contentPath, const std::string& name, int index,
                std::string& error) {
    // Build first, detached: a broken file leaves the current scene standing.
    SceneBuilder b(world, contentPath);
    if (!b.buildAll(doc["objects"])) {
        for (const auto& e : b.errors()) Log::write(e);
        // Building stops at the first fatal problem, so the last report is the one that caused the
        // failure; those before it may be minor.
        error = b.errors().empty() ? contentPath + ": broken scene" : b.errors().back();
        return false;
    }
    // Fields are set while the objects are still detached, so components already hold their file
    // values when the scene is attached. Problems found here are logged but do not fail the load.
    b.applyFields();
    for (const auto& e : b.errors()) Log::write(e);
    world.beginScene(name, index);
    world.attachScene(std::move(b.roots()));
    return true;
}

} // namespace

// Friend access to SceneLoad's insides for the stepping system.
struct SceneLoaderAccess {
    static void step(World& world, const std::shared_ptr<SceneLoad>& load);
};

namespace {
/// Advances asynchronous loads once per frame, whatever the time scale.
class SceneLoadSystem : public EngineSystem {
public:
    int order() const override { return -100; }
    void frame(World& world, float) override {
        auto& loads = st().loads;
        // The index moves on only when nothing was erased, since erasing shifts the next load into
        // the same slot. A load whose switch has been requested stays listed until that switch
        // marks it done or failed.
        for (size_t i = 0; i < loads.size();) {
            // A copy of the pointer keeps the load alive even if its list entry goes away.
            auto load = loads[i];
            SceneLoaderAccess::step(world, load);
            if (load->isDone() || load->failed()) loads.erase(loads.begin() + long(i));
            else ++i;
        }
    }
};
} // namespace

// Can be called repeatedly, as a world gets at most one stepping system.
void SceneLoader::install(World& world) {
    if (!world.system<SceneLoadSystem>()) world.addSystem(std::make_unique<SceneLoadSystem>());
}

// Loads dropped here get no further steps. A switch already requested still runs, because its
// callback holds its own references.
void SceneLoader::reset() {
    st().names.clear();
    st().files.clear();
    st().loads.clear();
    st().world = nullptr;
}

// Replaces the list only after the new file has been read and its shape checked; on failure the
// previous list stays in use.
bool SceneLoader::readBuildList() {
    auto& s = st();
    std::string error;
    std::filesystem::path file = AssetCache::contentRoot() / "build.json";
    if (!AssetCache::reallyInside(file, "build.json", error)) {
        Log::write(error);
        return false;
    }
    auto doc = JsonFile::read(file, error);
    const nlohmann::json j = doc ? JsonFile::toJson(*doc) : nlohmann::json();
    if (!doc || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        // An empty error means the file parsed but has the wrong shape, so the expected form is
        // logged instead.
        Log::write(error.empty() ? file.generic_string() + ": expected {\"scenes\": [paths]}" : error);
        return false;
    }
    s.names.clear();
    s.files.clear();
    for (const auto& e : j["scenes"]) {
        if (!e.is_string()) {
            Log::write(file.generic_string() + ": scene entries are content paths");
            // A skipped entry takes no index, so the scenes after it move down by one.
            continue;
        }
        s.files.push_back(e.get<std::string>());
        // "scenes/level1.json" is listed under the name "level1".
        s.names.push_back(stemOf(e.get<std::string>()));
    }
    return true;
}

const std::vector<std::string>& SceneLoader::sceneNames() { return st().names; }

void SceneLoader::setWorld(World* world) { st().world = world; }

// The scene is named by its "scene" string, or by the file stem without one. Index -1 marks it as
// loaded outside the build list.
bool SceneLoader::loadFileNow(World& world, std::string_view contentPath, std::string& error) {
    auto doc = readScene(std::string(contentPath), error);
    if (!doc) {
        Log::write(error);
        return false;
    }
    const std::string name = sceneNameOf(*doc, stemOf(std::string(contentPath)));
    return buildScene(world, *doc, std::string(contentPath), name, -1, error);
}

// Replaces the scene immediately. The name stays the one from the build list, whatever the file's
// "scene" member says.
bool SceneLoader::loadNow(World& world, std::string_view name, std::string& error) {
    std::string file;
    int index = -1;
    if (!lookup(name, file, index, error)) {
        Log::write(error);
        return false;
    }
    auto doc = readScene(file, error);
    if (!doc) {
        Log::write(error);
        return false;
    }
    return buildScene(world, *doc, file, std::string(name), index, error);
}

void SceneLoader::loadScene(std::string_view name) {
    World* w = worldOrCurrent();
    if (!w) return;
    // The callback may run after the caller's text is gone, so it needs its own copy of the name.
    const std::string n(name);
    w->requestSceneSwitch([w, n] {
        std::string error;
        // The returned error can be dropped because the failure has already been logged. The scene
        // that was running stays.
        loadNow(*w, n, error);
    });
}

void SceneLoader::loadScene(int index) {
    auto& s = st();
    if (index < 0 || index >= int(s.names.size())) {
        Log::write("scene index " + std::to_string(index) + " is not in content/build.json (" +
                   std::to_string(s.names.size()) + " scenes)");
        return;
    }
    loadScene(s.names[size_t(index)]);
}

// Never returns null: an unknown name gives a load already marked failed, which is not added to
// the stepped list.
std::shared_ptr<SceneLoad> SceneLoader::loadSceneAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = std::string(name);
    std::string error;
    if (!lookup(name, load->file_, load->index_, error)) {
        load->failed_ = true;
        load->error_ = error;
        Log::write(error);
        return load;
    }
    World* w = worldOrCurrent();
    // Stepping needs the system in the world. With no world yet the load just waits in the list
    // until a world with that system runs a frame.
    if (w) install(*w);
    st().loads.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> SceneLoader::loadSceneAsync(int index) {
    auto& s = st();
    if (index < 0 || index >= int(s.names.size())) {
        auto load = std::make_shared<SceneLoad>();
        load->failed_ = true;
        load->error_ = "scene index " + std::to_string(index) + " is not in content/build.json";
        Log::write(load->error_);
        return load;
    }
    return loadSceneAsync(s.names[size_t(index)]);
}

// Stages, one per frame: 0 read and parse the file (progress 0.45), 1 checks and templates
// warmed (0.9), 2 waits for activation, then the switch at the end of the frame (done, 1).
void SceneLoaderAccess::step(World& world, const std::shared_ptr<SceneLoad>& loadPtr) {
    SceneLoad& load = *loadPtr;
    switch (load.stage_) {
    case 0: {
        std::string error;
        auto doc = readScene(load.file_, error);
        if (!doc) {
            load.failed_ = true;
            load.error_ = error;
            Log::write(error);
            return;
        }
        load.parsed_ = doc;
        load.progress_ = 0.45f;
        load.stage_ = 1;
        return;
    }
    case 1:
        load.progress_ = 0.9f;
        load.stage_ = 2;
        return;
    case 2: {
        // The load waits here with its document parsed and progress at 0.9 until the caller allows
        // activation.
        if (!load.allowActivation) return;
        // Moving on before the request keeps later frames from requesting a second switch for the
        // same load.
        load.stage_ = 3;
        std::shared_ptr<SceneLoad> raw = loadPtr;
        // Stage 0 stored a Document, so the cast back is valid. The callback's own reference keeps
        // the document alive while queued fields point into it.
        auto keep = std::static_pointer_cast<JsonFile::Document>(load.parsed_);
        world.requestSceneSwitch([&world, raw, keep] {
            std::string error;
            if (buildScene(world, *keep, raw->file_, raw->name_, raw->index_, error)) {
                raw->progress_ = 1.0f;
                raw->done_ = true;
            } else {
                raw->failed_ = true;
                raw->error_ = error;
            }
            // Gives up the load's share of the document, so a caller that keeps the handle does
            // not keep the parsed file in memory.
            raw->parsed_.reset();
        });
        return;
    }
    default:
        return;
    }
}

} // namespace engine
