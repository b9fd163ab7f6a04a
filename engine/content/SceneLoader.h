#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
struct SceneLoaderAccess;

/// An asynchronous scene load. Progress runs from 0 to 0.9 while the file is read and
/// checked, then holds at 0.9 until activation is allowed; the load is done (progress 1)
/// once the new scene is active. It goes on frame by frame whatever the time scale.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    /// While false the load holds at 0.9.
    bool allowActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneLoader;
    friend struct SceneLoaderAccess;
    std::string name_;
    std::string file_;
    int index_ = -1;
    int stage_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    std::shared_ptr<void> parsed_;
};

/// Loads scenes by name or build index (content/build.json). A load replaces every object
/// of the active scene; objects kept across loads stay.
class SceneLoader {
public:
    /// Reads content/build.json under the content root; false (with a log line) if broken.
    static bool readBuildList();
    static const std::vector<std::string>& sceneNames();

    /// Loads at the end of this frame.
    static void loadScene(std::string_view name);
    static void loadScene(int index);
    /// Starts an asynchronous load (see SceneLoad).
    static std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    static std::shared_ptr<SceneLoad> loadSceneAsync(int index);

    /// Loads right now, outside the frame (app start, tests). False with `error` set when the
    /// scene is unknown or its file is broken; the current scene then stays.
    static bool loadNow(World& world, std::string_view name, std::string& error);
    /// Loads a scene file by content path right now (tests, tools).
    static bool loadFileNow(World& world, std::string_view contentPath, std::string& error);

    /// The active world the loader works on (World::current() unless set).
    static void setWorld(World* world);
    /// Adds the system that advances asynchronous loads to a world (installContent does).
    static void install(World& world);
    /// Forgets the build list and pending loads (tests).
    static void reset();
};

} // namespace engine
