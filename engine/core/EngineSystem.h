#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;
class SceneObject;

/// Named counts of what a system holds ("bodies", "textures", "voices" ...).
using ResourceCounts = std::vector<std::pair<std::string, size_t>>;

/// A backend that takes part in the frame (physics, animation, tweens, audio, rendering,
/// UI). Systems run in the order of their `order()` value, then registration order.
///
/// Where each hook sits in the frame (see World.h for the whole frame):
///   fixedStep   phase 1, after every component's onPhysicsStep of each fixed step
///   frame       after phase 4 (delayed calls, routines), before onLateFrame
///   lateFrame   after onLateFrame
///   endOfFrame  phase 6, after deferred destroys and the scene switch
///   render      phase 7
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual void fixedStep(World& world, float dt) {}
    virtual void frame(World& world, float dt) {}
    virtual void lateFrame(World& world) {}
    virtual void endOfFrame(World& world) {}
    virtual void render(World& world) {}
    /// True if this system runs the onImmediateGui pass itself (inside its GUI frame);
    /// otherwise the world runs it after rendering.
    virtual bool hostsImmediateGui() const { return false; }
    /// An object is about to be destroyed (its components are still there).
    virtual void objectDestroyed(World& world, SceneObject& object) {}
    /// The scene's objects are gone and a new scene is being built.
    virtual void sceneChanged(World& world) {}
    /// Adds what the system holds now (bodies, textures, buffers, voices ...): the debug
    /// overlay shows these, and the soak run checks that they come back to the same values
    /// after every reload of a scene.
    virtual void countResources(ResourceCounts& out) const {}
};

} // namespace engine
