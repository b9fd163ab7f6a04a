/*
 * Turns a flat ground rectangle and a list of boxes into a single Detour tile, then answers path
 * queries on it. build() gathers the surfaces as triangles, runs them through Recast's stages and
 * hands the resulting polygons to Detour; each stage feeds on the one before, so their order is
 * fixed. Only mesh_ and query_ outlive a build, and a non-null query_ is what marks the mesh as
 * ready. findPath() snaps both ends to the mesh, tries a straight ray first and falls back to a
 * polygon search.
 */
#include "engine/kits/nav/NavMesh.h"

#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace engine {

namespace {

// Triangle list in the layout Recast takes: three floats per vertex, three vertex indices per
// triangle. vertex() returns the index of the vertex it added, for quad() to use.
struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
    int vertex(float x, float y, float z) {
        verts.push_back(x);
        verts.push_back(y);
        verts.push_back(z);
        return int(verts.size() / 3) - 1;
    }
    /// Counter-clockwise seen from above (Recast's walkable side faces up).
    void quad(int a, int b, int c, int d) {
        tris.insert(tris.end(), {a, c, b, a, d, c});
    }
};

void addBox(Soup& s, const NavMesh::Box& b) {
    const float a = math::radians(b.yaw), c = std::cos(a), sn = std::sin(a);
    int v[8];
    // Bit 0 of i picks the x side, bit 1 the y side, bit 2 the z side: corner 5 (binary 101) is
    // +x, -y, +z. The quads below depend on this numbering to face outward.
    for (int i = 0; i < 8; ++i) {
        const float lx = (i & 1 ? 1 : -1) * b.half.x, ly = (i & 2 ? 1 : -1) * b.half.y, lz = (i & 4 ? 1 : -1) * b.half.z;
        v[i] = s.vertex(b.center.x + c * lx + sn * lz, b.center.y + ly, b.center.z - sn * lx + c * lz);
    }
    s.quad(v[2], v[3], v[7], v[6]); // top
    s.quad(v[0], v[4], v[5], v[1]); // bottom
    s.quad(v[0], v[1], v[3], v[2]); // sides
    s.quad(v[4], v[6], v[7], v[5]);
    s.quad(v[0], v[2], v[6], v[4]);
    s.quad(v[1], v[5], v[7], v[3]);
}

} // namespace

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMesh::build(Vec2 min, Vec2 max, float groundY, const std::vector<Box>& boxes, const Settings& st,
                    std::string& error) {
    // The old mesh is dropped before any step can fail, so a failed rebuild leaves built() false
    // instead of keeping the previous mesh.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    Soup soup;
    // The four vertex() calls may run in any order; each returned index still belongs to its own
    // corner, so the winding holds.
    soup.quad(soup.vertex(min.x, groundY, min.y), soup.vertex(max.x, groundY, min.y), soup.vertex(max.x, groundY, max.y),
              soup.vertex(min.x, groundY, max.y));
    float top = groundY + 1;
    for (const Box& b : boxes) {
        addBox(soup, b);
        top = std::max(top, b.center.y + b.half.y);
    }
    const int nverts = int(soup.verts.size() / 3), ntris = int(soup.tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // Agent sizes become whole cells, rounded to the cautious side: headroom and radius up, climb
    // down. The defaults give 2.0 / 0.2 = 10 cells of headroom, 0.6 / 0.2 = 3 of climb and 1.0 /
    // 0.5 = 2 of radius.
    cfg.walkableHeight = int(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(st.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not metres: 64 cells of 0.5 m by 0.5 m are 16 square metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour takes at most six vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    const float bmin[3] = {min.x, groundY - 1, min.y}, bmax[3] = {max.x, top + 1, max.y};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // Owns the intermediate results, so that every return below frees them. Detour's tile data is
    // a copy and does not need them afterwards.
    struct Work {
        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Work() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } w;
    auto fail = [&error](const char* step) {
        error = std::string("navigation mesh: ") + step + " failed";
        return false;
    };
    if (!rcCreateHeightfield(&ctx, *w.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("the height field");
    // Zero means not walkable. Marking changes only triangles that face up within the slope limit,
    // so box sides are rasterised as obstacles.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris, *w.hf,
                              cfg.walkableClimb))
        return fail("rasterising");
    // Low steps within the climb become walkable first; then spans beside too deep a drop and
    // spans without enough headroom lose their walkable mark.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf, *w.chf))
        return fail("the compact height field");
    // Shrinks the area by the agent's radius, so a path can be followed by the agent's centre. It
    // must happen before the regions are cut from that area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.chf)) return fail("eroding");
    // Monotone partitioning needs no distance field built beforehand, but tends to give the long
    // thin polygons that findPath() allows for with its ray.
    if (!rcBuildRegionsMonotone(&ctx, *w.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("the regions");
    if (!rcBuildContours(&ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset)) return fail("the contours");
    if (!rcBuildPolyMesh(&ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh)) return fail("the polygons");
    if (!rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.dmesh))
        return fail("the detail mesh");
    if (w.pmesh->npolys == 0) return fail("finding walkable ground:");
    // Detour's default query filter passes only polygons with at least one flag set; left at 0,
    // none would ever be found.
    for (int i = 0; i < w.pmesh->npolys; ++i) w.pmesh->flags[i] = 1;

    dtNavMeshCreateParams p{};
    p.verts = w.pmesh->verts;
    p.vertCount = w.pmesh->nverts;
    p.polys = w.pmesh->polys;
    p.polyAreas = w.pmesh->areas;
    p.polyFlags = w.pmesh->flags;
    p.polyCount = w.pmesh->npolys;
    p.nvp = w.pmesh->nvp;
    p.detailMeshes = w.dmesh->meshes;
    p.detailVerts = w.dmesh->verts;
    p.detailVertsCount = w.dmesh->nverts;
    p.detailTris = w.dmesh->tris;
    p.detailTriCount = w.dmesh->ntris;
    // Detour wants these in metres, not in the cell counts Recast was given.
    p.walkableHeight = st.agentHeight;
    p.walkableRadius = st.agentRadius;
    p.walkableClimb = st.maxClimb;
    rcVcopy(p.bmin, w.pmesh->bmin);
    rcVcopy(p.bmax, w.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail("the Detour data (too many vertices for one tile?)");
    mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds; on failure it is still
    // ours to free.
    if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("the Detour mesh");
    }
    query_ = dtAllocNavMeshQuery();
    // Caps the search at 4096 nodes. A search that runs out returns a partial path, which the
    // distance test at the end of findPath() judges.
    if (dtStatusFailed(query_->init(mesh_, 4096))) {
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
        return fail("the Detour query");
    }
    return true;
}

bool NavMesh::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, float tolerance) const {
    corners.clear();
    if (!query_) return false;
    dtQueryFilter filter;
    const float ext[3] = {4.0f, 4.0f, 4.0f};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef start = 0, end = 0;
    float sa[3], sb[3];
    // Finding nothing in the box, 4 m either way on each axis, still counts as success in Detour,
    // so the reference has to be tested too.
    if (dtStatusFailed(query_->findNearestPoly(a, ext, &filter, &start, sa)) || !start) return false;
    if (dtStatusFailed(query_->findNearestPoly(b, ext, &filter, &end, sb)) || !end) return false;
    constexpr int kMax = 512;
    dtPolyRef polys[kMax];
    int n = 0;
    // The straight line, when it runs over the mesh from one end to the other without meeting
    // an edge, is the walk. (The search's costs run between the midpoints of the polygons'
    // edges, which on long thin polygons can send a walk round a block that the straight line
    // passes by.)
    float hitT = 0, hitNormal[3];
    const dtStatus ray = query_->raycast(start, sa, sb, &filter, &hitT, hitNormal, polys, &n, kMax);
    if (dtStatusSucceed(ray) && !dtStatusDetail(ray, DT_BUFFER_TOO_SMALL) && hitT > 1.0f) { // FLT_MAX: no edge met
        // This branch gives the goal alone, while the search below also puts the snapped start
        // first.
        corners.emplace_back(sb[0], sb[1], sb[2]);
        return true;
    }
    n = 0;
    // An unreachable goal is not a failure here: Detour returns the polygons leading to the
    // closest one it reached.
    if (dtStatusFailed(query_->findPath(start, end, sa, sb, &filter, polys, &n, kMax)) || n == 0) return false;
    float straight[kMax * 3];
    int m = 0;
    if (dtStatusFailed(query_->findStraightPath(sa, sb, polys, n, straight, nullptr, nullptr, &m, kMax))) return false;
    for (int i = 0; i < m; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    if (corners.empty()) return false;
    // A walk that ends short of the point nearest the goal (another island) is no walk there.
    const Vec3 last = corners.back();
    // Height is ignored. With the default 1.5, a walk ending 3 m short returns false, though
    // corners still holds that partial walk.
    return std::hypot(last.x - sb[0], last.z - sb[2]) <= tolerance;
}

} // namespace engine
