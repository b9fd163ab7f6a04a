#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class SceneObject;

/// The scene objects whose transform (or layer) was written since the list was last
/// cleared, each listed once. Only watched objects are listed (SceneObject::watchTransform):
/// a system that mirrors some objects elsewhere (the physics world's collision objects)
/// watches them and reads this list each step instead of visiting every object it keeps.
/// A write to an object lists the watched ones of its subtree too, since their world pose
/// moved with it. A listed object that is freed leaves the list. One reader per world: the
/// reader clears the list when it has seen it.
class TransformWrites {
public:
    TransformWrites() = default;
    TransformWrites(const TransformWrites&) = delete;
    TransformWrites& operator=(const TransformWrites&) = delete;

    const std::vector<SceneObject*>& objects() const { return objects_; }
    bool empty() const { return objects_.empty(); }
    /// Forgets every listed object (each is listed again at its next write).
    void clear();
    /// While muted, writes list nothing: for the reader's own writes (the physics world
    /// writing back the bodies it moved), which it needs no report of.
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

    /// Room for this many listed objects, so that a busy step does not grow the list.
    void reserve(size_t count) {
        if (objects_.capacity() < count) objects_.reserve(2 * count);
    }

    /// Called by SceneObject.
    void note(SceneObject& o);
    void forget(SceneObject& o);

private:
    std::vector<SceneObject*> objects_;
    bool muted_ = false;
};

} // namespace engine
