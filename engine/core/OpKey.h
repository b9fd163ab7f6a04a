#pragma once
#include <cstring>
#include <typeinfo>

namespace engine {

/// The identity of an operation's member function pointer, so that code can name an
/// operation by `&T::op` and the registry finds the entry it was described with. Two keys
/// are equal when they come from the same pointer of the same type.
struct OpKey {
    const std::type_info* type = nullptr;
    unsigned char bytes[2 * sizeof(void*)] = {};

    template <class M>
    static OpKey of(M fn) {
        static_assert(sizeof(M) <= sizeof(bytes), "member function pointer larger than expected");
        OpKey k;
        k.type = &typeid(M);
        std::memcpy(k.bytes, &fn, sizeof(M));
        return k;
    }
    explicit operator bool() const { return type != nullptr; }
    bool operator==(const OpKey& o) const {
        return type && o.type && *type == *o.type && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

} // namespace engine
