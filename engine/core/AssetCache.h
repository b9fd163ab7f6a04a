#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

/// Assets by path under content/: decoded once, shared by every user. Each backend
/// registers a loader for its asset type (audio clips, materials, textures, animation
/// controllers, templates). Paths are relative to the content root and may not leave it.
///
/// A loader may be registered for one file extension (".glb") of a type: that loader reads
/// those files, the type's plain loader the rest. A path "file#part" names a part of a
/// container file (a model's mesh, material or clip): the first time any part of a file is
/// asked for, the part loader registered for its extension loads the file and puts every
/// part under "file#name" (see put()).
class AssetCache {
public:
    using LoaderFn = std::function<std::shared_ptr<void>(const std::filesystem::path& file, std::string& error)>;

    static void setContentRoot(std::filesystem::path root);
    static const std::filesystem::path& contentRoot();
    /// The file for a content path, or empty with `error` set when the path is absolute,
    /// climbs out with "..", is empty, or leads outside the content folder through a link.
    /// Links are followed where they really go: one that stays inside content/ is fine, one
    /// that leads out (a folder or a file) is refused with "asset path 'P': 'L' is a link to
    /// 'T', outside content/", naming the link and its real target.
    static std::filesystem::path resolve(std::string_view relative, std::string& error);
    /// Whether `file` (a path under the content root) really lies inside it once every link
    /// on the way is followed; false with `error` as for resolve(), `shown` standing for the
    /// path in the message. A path that does not exist (yet) passes: its loader says so.
    static bool reallyInside(const std::filesystem::path& file, std::string_view shown, std::string& error);

    template <class T>
    static void registerLoader(std::function<std::shared_ptr<T>(const std::filesystem::path&, std::string&)> fn) {
        loaders()[typeid(T)] = [fn](const std::filesystem::path& p, std::string& e) -> std::shared_ptr<void> {
            return fn(p, e);
        };
    }
    /// The loader for files of `extension` (".glb", with the dot) of this type.
    template <class T>
    static void registerLoader(std::string extension, std::function<std::shared_ptr<T>(const std::filesystem::path&, std::string&)> fn) {
        extensionLoaders()[{std::type_index(typeid(T)), std::move(extension)}] =
            [fn](const std::filesystem::path& p, std::string& e) -> std::shared_ptr<void> { return fn(p, e); };
    }
    /// Loads a container file of `extension` (given its content path) and puts its parts;
    /// false with `error` set when the file does not load.
    using PartsFn = std::function<bool(const std::string& relative, std::string& error)>;
    static void registerPartLoader(std::string extension, PartsFn fn) { partLoaders()[std::move(extension)] = std::move(fn); }

    /// Loads (or returns the cached) asset; nullptr with `error` set on failure. A failed
    /// path is remembered so that it is reported once, not every time it is asked for.
    template <class T>
    static std::shared_ptr<T> load(std::string_view relative, std::string& error) {
        return std::static_pointer_cast<T>(loadAny(typeid(T), relative, error));
    }
    /// The content path an asset was loaded from ("" if it was made in code).
    static std::string pathOf(const void* asset);
    /// The same without a copy: nullptr if it was made in code (the replay's state hash).
    static const std::string* findPath(const void* asset);
    /// Registers an asset made in code under a name (so data can refer to it).
    template <class T>
    static void put(std::string_view name, std::shared_ptr<T> asset) {
        putAny(typeid(T), name, std::static_pointer_cast<void>(asset));
    }
    /// Drops every cached asset (loaders stay).
    static void clear();

private:
    static std::map<std::type_index, LoaderFn>& loaders();
    static std::map<std::pair<std::type_index, std::string>, LoaderFn>& extensionLoaders();
    static std::map<std::string, PartsFn>& partLoaders();
    static std::shared_ptr<void> loadPart(std::type_index type, std::string_view relative, size_t hash, std::string& error);
    static std::shared_ptr<void> loadAny(std::type_index type, std::string_view relative, std::string& error);
    static void putAny(std::type_index type, std::string_view name, std::shared_ptr<void> asset);
};

} // namespace engine
