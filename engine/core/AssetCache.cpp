/*
 * Turns a content path into a decoded asset that every caller shares. A request looks in the
 * cache, then among the remembered failures, and only then runs a loader: a plain path goes
 * through the path checks to one file, while "file#part" goes to the part loader, which fills the
 * cache before the lookup is repeated. Results, failures and the content root sit in one state
 * object with no lock, so calls must not overlap between threads. Loaders live in separate
 * registries that clearing the cache leaves alone.
 */
#include "engine/core/AssetCache.h"

#include <set>
#include <unordered_map>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct CacheState {
    std::filesystem::path root = "content";
    // The type belongs to the key, so one path can be held as two kinds of asset at once.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::unordered_map<const void*, std::string> paths; ///< asked for every frame by the replay's state hash
    std::map<std::pair<std::type_index, std::string>, std::string> failed;
};
CacheState& st() {
    static CacheState s;
    return s;
}
} // namespace

// Built on the first call, so a loader registered from another file's static initialiser finds the
// map ready.
std::map<std::type_index, AssetCache::LoaderFn>& AssetCache::loaders() {
    static std::map<std::type_index, LoaderFn> l;
    return l;
}

std::map<std::pair<std::type_index, std::string>, AssetCache::LoaderFn>& AssetCache::extensionLoaders() {
    static std::map<std::pair<std::type_index, std::string>, LoaderFn> l;
    return l;
}

std::map<std::string, AssetCache::PartsFn>& AssetCache::partLoaders() {
    static std::map<std::string, PartsFn> l;
    return l;
}

// What is already cached or failed stays, because its key holds only the relative path; call
// clear() when the new root should be read afresh.
void AssetCache::setContentRoot(std::filesystem::path root) { st().root = std::move(root); }
const std::filesystem::path& AssetCache::contentRoot() { return st().root; }

// Tests the text of the path first and follows links on disk last. A file that does not exist
// still resolves; its loader reports it.
std::filesystem::path AssetCache::resolve(std::string_view rel, std::string& error) {
    if (rel.empty()) {
        error = "empty asset path";
        return {};
    }
    std::filesystem::path p{std::string(rel)};
    // On Windows "/a" has no drive and so is not absolute to the library; the test of the first
    // character refuses it there too.
    if (p.is_absolute() || rel.front() == '/' || rel.front() == '\\') {
        error = "asset path '" + Log::excerpt(rel) + "' is absolute; paths are relative to content/";
        return {};
    }
    // Compares whole components: "a..b.png" passes, while "a/../b.png" is refused even though it
    // would end up inside.
    for (const auto& part : p)
        if (part == "..") {
            error = "asset path '" + Log::excerpt(rel) + "' leaves content/";
            return {};
        }
    if (rel.find('\\') != std::string_view::npos || rel.find(':') != std::string_view::npos) {
        error = "asset path '" + Log::excerpt(rel) + "' has a drive or backslash; use forward slashes under content/";
        return {};
    }
    // No file system holds a longer path or name: such a path is a broken value, not a file.
    constexpr size_t kMaxPath = 4096, kMaxName = 255;
    if (rel.size() > kMaxPath) {
        error = "asset path '" + Log::excerpt(rel) + "' is too long";
        return {};
    }
    for (const auto& part : p)
        if (part.native().size() > kMaxName) {
            error = "asset path '" + Log::excerpt(rel) + "' has a name too long for a file";
            return {};
        }
    std::filesystem::path file = st().root / p;
    if (!reallyInside(file, rel, error)) return {};
    return file;
}

namespace {
// Goes component by component, since a plain prefix test would take "/x/content2" to be under
// "/x/content". The root counts as under itself.
bool under(const std::filesystem::path& p, const std::filesystem::path& root) {
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty() && std::next(r) == root.end()) break; // a trailing separator
        if (q == p.end() || *q != *r) return false;
    }
    return true;
}
} // namespace

bool AssetCache::reallyInside(const std::filesystem::path& file, std::string_view shown, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(st().root, ec);
    if (ec) return true; // no content folder: the loader reports the file missing
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return true; // a loop of links: the loader's open says so
    if (under(real, root)) return true;
    // Name the first link on the way that leads out.
    const fs::path rel = file.lexically_relative(st().root);
    // These defaults name the whole path and its real end, in case the walk below finds no single
    // link to blame.
    fs::path at = st().root, link = rel, target = real;
    for (const auto& part : rel) {
        at /= part;
        // symlink_status looks at the link itself, not its target. Links that stay inside the root
        // are passed over and the walk goes on.
        if (!fs::is_symlink(fs::symlink_status(at, ec))) continue;
        const fs::path to = fs::weakly_canonical(at, ec);
        if (!ec && !under(to, root)) {
            link = at.lexically_relative(st().root);
            target = to;
            break;
        }
    }
    error = "asset path '" + Log::excerpt(shown) + "': '" + link.generic_string() + "' is a link to '" + target.generic_string() +
            "', outside content/";
    return false;
}

// The key is the path exactly as written, so "a/b.png" and "a//b.png" are loaded and held
// separately.
std::shared_ptr<void> AssetCache::loadAny(std::type_index type, std::string_view rel, std::string& error) {
    auto& s = st();
    const auto key = std::make_pair(type, std::string(rel));
    // Comes before the failures so that an asset put under a name that failed earlier is found.
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    if (auto it = s.failed.find(key); it != s.failed.end()) {
        error = it->second;
        return nullptr;
    }
    // Must come before resolve(), as the "#part" ending is no part of the file's name. Parts
    // already put were returned from the cache above.
    if (const size_t hash = rel.find('#'); hash != std::string_view::npos) return loadPart(type, rel, hash, error);
    std::filesystem::path file = resolve(rel, error);
    // A FIFO or device would hang the loader (whatever library it reads with).
    if (file.empty() || !FileReader::regularOrMissing(file, error)) {
        s.failed[key] = error;
        return nullptr;
    }
    const LoaderFn* loader = nullptr;
    // The extension must match exactly, letter case included: a loader for ".glb" does not get
    // "x.GLB", which falls to the type's plain loader.
    if (auto eit = extensionLoaders().find({type, file.extension().string()}); eit != extensionLoaders().end()) loader = &eit->second;
    else if (auto lit = loaders().find(type); lit != loaders().end()) loader = &lit->second;
    // Not remembered as a failure, so the same path works once a loader is registered.
    if (!loader) {
        error = "no loader for this asset type";
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = (*loader)(file, error);
    } catch (const std::exception& e) {
        // A loader that throws on a broken file fails that asset only.
        asset = nullptr;
        error = file.generic_string() + ": " + e.what();
    }
    if (!asset) {
        if (error.empty()) error = "could not load " + file.string();
        s.failed[key] = error;
        return nullptr;
    }
    s.cache[key] = asset;
    s.paths[asset.get()] = std::string(rel);
    return asset;
}

// For "m.glb#Body" hash is 5: the container is "m.glb" and the part is "Body".
std::shared_ptr<void> AssetCache::loadPart(std::type_index type, std::string_view rel, size_t hash, std::string& error) {
    auto& s = st();
    const std::string container(rel.substr(0, hash));
    const auto key = std::make_pair(type, std::string(rel));
    // Stores the reason under the part's full name, so the next request for it ends in loadAny.
    auto fail = [&](std::string why) -> std::shared_ptr<void> {
        error = std::move(why);
        s.failed[key] = error;
        return nullptr;
    };
    if (resolve(container, error).empty()) return fail(error);
    const std::string extension = std::filesystem::path(container).extension().string();
    auto pit = partLoaders().find(extension);
    if (pit == partLoaders().end()) return fail("'" + container + "' is not a file with parts (only models are)");
    // The container loads once; its failure is remembered under its own name.
    const auto containerKey = std::make_pair(std::type_index(typeid(PartsFn)), container);
    if (auto f = s.failed.find(containerKey); f != s.failed.end()) return fail(f->second);
    if (!s.cache.count(containerKey)) {
        std::string why;
        bool ok = false;
        try {
            ok = pit->second(container, why);
        } catch (const std::exception& e) {
            why = container + ": " + e.what();
        }
        if (!ok) {
            if (why.empty()) why = "could not load " + container;
            s.failed[containerKey] = why;
            return fail(why);
        }
        // Only the presence of this entry matters: it says the container's parts are in, and the 0
        // is never read.
        s.cache[containerKey] = std::make_shared<int>(0);
    }
    // The part loader has put its parts by now. The type still has to match, so a mesh's name
    // asked for as another type fails here.
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    return fail(container + " has no part \"" + std::string(rel.substr(hash + 1)) + "\" of this kind");
}

void AssetCache::putAny(std::type_index type, std::string_view name, std::shared_ptr<void> asset) {
    auto& s = st();
    // Must precede the next line, which moves the pointer away. A put asset therefore reports its
    // given name as its path.
    s.paths[asset.get()] = std::string(name);
    s.cache[std::make_pair(type, std::string(name))] = std::move(asset);
}

std::string AssetCache::pathOf(const void* asset) {
    auto& s = st();
    auto it = s.paths.find(asset);
    return it == s.paths.end() ? std::string() : it->second;
}

// The pointer reaches into the map: it survives later inserts, even a rehash, but not clear().
const std::string* AssetCache::findPath(const void* asset) {
    auto& s = st();
    auto it = s.paths.find(asset);
    return it == s.paths.end() ? nullptr : &it->second;
}

// Assets still held elsewhere live on but lose their path, and failed paths are tried again at the
// next request.
void AssetCache::clear() {
    auto& s = st();
    s.cache.clear();
    s.paths.clear();
    s.failed.clear();
}

} // namespace engine
