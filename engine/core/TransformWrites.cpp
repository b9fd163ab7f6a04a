/*
 * Keeps the list of written objects free of duplicates through a flag on each object, so noting a
 * write tests one flag and just forgetting has to search.
 */
#include "engine/core/TransformWrites.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

void TransformWrites::clear() {
    for (SceneObject* o : objects_) o->writeListed_ = false;
    objects_.clear();
}

void TransformWrites::note(SceneObject& o) {
    if (muted_ || o.writeListed_) return;
    o.writeListed_ = true;
    objects_.push_back(&o);
}

void TransformWrites::forget(SceneObject& o) {
    if (!o.writeListed_) return;
    o.writeListed_ = false;
    objects_.erase(std::remove(objects_.begin(), objects_.end(), &o), objects_.end());
}

} // namespace engine
