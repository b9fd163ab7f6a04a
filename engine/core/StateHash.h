#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;

/// A hash of a world's state, for replays that check frame by frame that a run goes as it
/// went when it was recorded: every object in scene order (name, tag, layer, active flag,
/// local transform), every component (class, enabled flag, each field that reflection
/// knows) and every value of the store. Equal states give equal hashes on every machine
/// that computes floats the same way; one differing bit changes it.
///
/// Recording hashes every frame, so it is made cheap: an object's own data is hashed again
/// only after one of its setters ran (the object keeps the value), each class walks a field
/// list built once, and every field is hashed in its binary form, eight bytes a step.
class StateHash {
public:
    /// The whole world; with `perRoot`, also the hash of each root's subtree, in the order
    /// of World::roots() (scene roots, then those kept across loads).
    static uint64_t of(const World& world, std::vector<uint64_t>* perRoot = nullptr);
    /// The same value computed from scratch, ignoring what the objects keep (for checks).
    static uint64_t full(const World& world);
    static uint64_t ofObject(const SceneObject& object, uint64_t h);
    static uint64_t ofStore(uint64_t h);

private:
    static uint64_t objectHash(const SceneObject& object, uint64_t h, bool cached);
    static uint64_t worldHash(const World& world, std::vector<uint64_t>* perRoot, bool cached);
};

} // namespace engine
