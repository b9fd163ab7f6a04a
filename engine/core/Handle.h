#pragma once
#include <cstdint>

namespace engine {

class Object;

/// A generational id of an engine object: a slot index and the slot's generation when the
/// object took it. Once the object is gone the slot's generation moves on, so stale handles
/// are detectably stale.
struct Handle {
    uint32_t index = 0;      ///< 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

/// The one table of live objects (scene objects and components).
class HandleTable {
public:
    static Handle add(Object* object);
    static void remove(Handle handle);
    static Object* resolve(Handle handle) {
        if (handle.index == 0 || handle.index >= count_) return nullptr;
        const Slot& s = slots_[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    static Slot* slots_;
    static uint32_t count_;
    static uint32_t capacity_;
    static uint32_t freeHead_;
    static uint32_t live_;
};

} // namespace engine
