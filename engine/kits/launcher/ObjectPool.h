#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// A fixed ring of objects made when a scene loads. `take()` hands out a resting object
/// (inactive); when every one is out it recycles the one handed out longest ago, so a
/// burst of fire never makes anything new.
class ObjectPool {
public:
    void add(SceneObject& object) { items_.emplace_back(object); }
    /// The next object to use, deactivated and ready to be placed; nullptr for an empty pool.
    SceneObject* take();
    int size() const { return int(items_.size()); }
    /// Objects handed out and still active.
    int inUse() const;
    const std::vector<Ref<SceneObject>>& items() const { return items_; }

private:
    std::vector<Ref<SceneObject>> items_;
    size_t next_ = 0;
};

} // namespace engine
