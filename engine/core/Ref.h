#pragma once
#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"

namespace engine {

/// A weak handle to a scene object or a component. Empty once its target is destroyed.
/// `if (ref)` tests it; `ref->` on an empty handle throws MissingReference, which the
/// engine's guard turns into one log line.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    /// The target, or nullptr when empty.
    T* get() const { return static_cast<T*>(HandleTable::resolve(handle_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    T& deref() const {
        T* p = get();
        if (!p) throw MissingReference(handle_.index == 0 ? "reference not set" : "referenced object was destroyed");
        return *p;
    }

    Handle handle() const { return handle_; }
    void reset() { handle_ = Handle{}; }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    Handle handle_;
};

} // namespace engine
