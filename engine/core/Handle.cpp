/*
 * Hands out slots for live objects and takes them back, with freed slots chained through nextFree
 * and reused last in, first out. Removing {5, 1} moves slot 5 to generation 2, so the next add
 * returns {5, 2} and the old handle no longer resolves.
 */
#include "engine/core/Handle.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {

HandleTable::Slot* HandleTable::slots_ = nullptr;
uint32_t HandleTable::count_ = 0;
uint32_t HandleTable::capacity_ = 0;
uint32_t HandleTable::freeHead_ = 0;
uint32_t HandleTable::live_ = 0;

Handle HandleTable::add(Object* object) {
    uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        if (count_ == 0) count_ = 1; // slot 0 stays empty
        if (count_ >= capacity_) {
            const uint32_t cap = capacity_ ? capacity_ * 2 : 1024;
            auto* grown = static_cast<Slot*>(std::realloc(slots_, sizeof(Slot) * cap));
            if (!grown) throw std::bad_alloc();
            // realloc leaves the added tail uninitialised; constructing the slots starts them at
            // generation 1.
            for (uint32_t i = capacity_; i < cap; ++i) new (&grown[i]) Slot();
            slots_ = grown;
            capacity_ = cap;
        }
        index = count_++;
    }
    slots_[index].object = object;
    ++live_;
    return Handle{index, slots_[index].generation};
}

void HandleTable::remove(Handle h) {
    if (h.index == 0 || h.index >= count_) return;
    Slot& s = slots_[h.index];
    // A second remove of the same handle stops here; otherwise the slot would enter the free list
    // twice.
    if (s.generation != h.generation) return;
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.nextFree = freeHead_;
    freeHead_ = h.index;
    --live_;
}

} // namespace engine
