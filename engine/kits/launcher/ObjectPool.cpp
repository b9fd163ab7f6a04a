/*
 * Hands out objects in ring order, with the active flag as the only record of use: switching an
 * object off returns it.
 */
#include "engine/kits/launcher/ObjectPool.h"

namespace engine {

SceneObject* ObjectPool::take() {
    // With no items both loops are skipped, so the modulo by n never meets zero.
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (next_ + i) % n;
        SceneObject* o = items_[k].get();
        if (o && !o->activeSelf()) {
            next_ = (k + 1) % n;
            return o;
        }
    }
    // All out: the oldest goes again.
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (next_ + i) % n;
        if (SceneObject* o = items_[k].get()) {
            next_ = (k + 1) % n;
            // Switched off so that callers get an inactive object by either path.
            o->setActive(false);
            return o;
        }
    }
    return nullptr;
}

int ObjectPool::inUse() const {
    int count = 0;
    for (const auto& r : items_)
        if (r && r->activeSelf()) ++count;
    return count;
}

} // namespace engine
