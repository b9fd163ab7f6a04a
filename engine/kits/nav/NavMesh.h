#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

/// A navigation mesh for walkers and ground vehicles, built with Recast and searched with
/// Detour: a flat ground rectangle with solid boxes standing on it (buildings, walls, props).
/// Build it once for a level; then ask for paths between points of the ground.
class NavMesh {
public:
    /// A solid box in world metres: its centre, half extents and turn about y (degrees).
    struct Box {
        Vec3 center{0};
        Vec3 half{0.5f};
        float yaw = 0;
    };
    struct Settings {
        float cellSize = 0.5f;    ///< m, across
        float cellHeight = 0.2f;  ///< m, up
        float agentRadius = 1.0f; ///< m: how far the walkable area keeps from walls
        float agentHeight = 2.0f; ///< m: headroom it needs
        float maxClimb = 0.6f;    ///< m: a step it takes
    };

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds over the ground from `min` to `max` (x, z) at height `groundY`. False, with the
    /// reason in `error`, when Recast or Detour refuse it (too large, no walkable area).
    bool build(Vec2 min, Vec2 max, float groundY, const std::vector<Box>& boxes, const Settings& settings,
               std::string& error);
    bool built() const { return query_ != nullptr; }

    /// The corners of the shortest walk from `from` to `to` (both snapped to the mesh within a
    /// few metres), `to` last. False when either end is off the mesh or the walk does not get
    /// within `tolerance` of `to` (the mesh's islands do not connect).
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, float tolerance = 1.5f) const;

private:
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
};

} // namespace engine
