#pragma once
#include "engine/core/Handle.h"

namespace engine {

/// Base of everything a handle can name: scene objects and components.
/// Holds the object's slot in the handle table for its whole life.
class Object {
public:
    Object() : handle_(HandleTable::add(this)) {}
    virtual ~Object() { HandleTable::remove(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    /// Empties every handle to this object now, though its memory may stay until the frame
    /// ends (a hook of it may still be on the stack): a destroyed object never answers as a
    /// live one, e.g. to a new scene's `instance` that registers "when none exists".
    void retire() { HandleTable::remove(handle_); }

private:
    Handle handle_;
};

} // namespace engine
