/*
 * Keeps the process-wide list of live damageables and answers which of them may be near a point or
 * a segment. Enlisting and withdrawing edit the list and mark a hashed grid of the ground plane
 * dirty; the next query lays it again, as does the first query of a new frame. A query collects
 * candidates into buffers shared by all callers, so its result must be used before another query
 * starts. A separate table remembers, per component class, where the Damageable part lies, which
 * lets on() climb the parents cheaply.
 */
#include "engine/kits/launcher/Damageable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/GameComponent.h"
#include "engine/core/GameTime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticState.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the list exists even when something enlists
// during static initialisation.
std::vector<Damageable::Entry>& entries() {
    static std::vector<Damageable::Entry> list = [] {
        std::vector<Damageable::Entry> v;
        v.reserve(256);
        return v;
    }();
    return list;
}

// The initialiser runs for its side effect: it hooks clearAll to the static-state reset.
const bool registered = [] {
    StaticState::onReset([] { Damageable::clearAll(); });
    return true;
}();

// --- the grid of the ground plane ------------------------------------------------------------
constexpr float kCell = 4.0f;     ///< metres a cell is across
constexpr float kMargin = 0.75f;  ///< a sphere is filed this much larger: moves within a frame stay found
constexpr int kBuckets = 4096;    ///< cells hash into these (a shared bucket only adds candidates)
constexpr int kMaxSpan = 6;       ///< a sphere over more cells across goes on the wide list
constexpr long kMaxQueryCells = 4096; ///< a query over more cells looks at every entry

struct Grid {
    // A link in a bucket's chain; a next of -1 ends it. Links are indexes because the items vector
    // may move its storage while it grows.
    struct Item {
        int entry;
        int next;
    };
    std::vector<int> head = std::vector<int>(kBuckets, -1);
    std::vector<Item> items;
    std::vector<Damageable::Entry> filed; ///< the entries as the grid was laid
    std::vector<uint32_t> seen;           ///< per filed entry: the last query that took it
    std::vector<int> wide;                ///< filed entries too large (or not finite) for cells
    std::vector<Damageable::Entry> out;
    std::vector<Vec3> centres;    ///< per filed entry, as laid
    std::vector<Vec3> outCentres; ///< per entry of out
    uint32_t query = 0;
    uint64_t builtFrame = ~0ull;
    bool dirty = true;
};

Grid& grid() {
    static Grid g = [] {
        Grid n;
        n.items.reserve(1024);
        n.filed.reserve(256);
        n.seen.reserve(256);
        n.wide.reserve(16);
        n.out.reserve(256);
        n.centres.reserve(256);
        n.outCentres.reserve(256);
        return n;
    }();
    return g;
}

// Floor rather than truncation keeps cells equal in size across zero: -0.5 m falls in cell -1,
// where a plain cast would put it in cell 0 beside +0.5 m.
int cellOf(float v) { return int(std::floor(v / kCell)); }

// Unsigned arithmetic lets negative cells wrap in a defined way, and the mask works as a modulo
// because kBuckets is a power of two.
size_t bucketOf(int x, int z) { return (uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u) & uint32_t(kBuckets - 1); }

// Files a snapshot of the list. Indexes in items, seen, wide and centres refer to filed, not to
// the live list, because entries whose component is gone are skipped here.
void lay(Grid& g) {
    g.items.clear();
    g.filed.clear();
    g.centres.clear();
    g.wide.clear();
    std::fill(g.head.begin(), g.head.end(), -1);
    for (const Damageable::Entry& e : entries()) {
        const Damageable* d = e.get();
        if (!d) continue;
        const int index = int(g.filed.size());
        g.filed.push_back(e);
        const Vec3 c = d->hitCentre();
        g.centres.push_back(c);
        const float r = d->hitRadius() + kMargin;
        // Such spheres cannot be turned into a sensible range of cells. The radius limit is 4 * 6
        // = 24 m, margin included, so a sphere that is filed covers at most 13 x 13 cells.
        if (!std::isfinite(c.x) || !std::isfinite(c.z) || !std::isfinite(r) || std::abs(c.x) > 1e6f || std::abs(c.z) > 1e6f ||
            r > kCell * kMaxSpan) {
            g.wide.push_back(index);
            continue;
        }
        const int x0 = cellOf(c.x - r), x1 = cellOf(c.x + r), z0 = cellOf(c.z - r), z1 = cellOf(c.z + r);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                const size_t b = bucketOf(x, z);
                // The new item points at the bucket's former head and then becomes the head, so
                // filing costs the same however long the chain is.
                g.items.push_back({index, g.head[b]});
                g.head[b] = int(g.items.size() - 1);
            }
    }
    // Marks start at 0 and begin() raises the query number to 1 or more, so a fresh grid has no
    // entry that looks already taken.
    g.seen.assign(g.filed.size(), 0);
    g.query = 0;
    g.builtFrame = GameTime::frameCount();
    g.dirty = false;
}

/// Starts a query: the grid laid for this frame, an empty result.
Grid& begin() {
    Grid& g = grid();
    if (g.dirty || g.builtFrame != GameTime::frameCount()) lay(g);
    if (++g.query == 0) { // wrapped: every mark is stale
        std::fill(g.seen.begin(), g.seen.end(), 0);
        g.query = 1;
    }
    g.out.clear();
    g.outCentres.clear();
    // Wide entries are in no bucket, so they go into the result at once, whatever the query's
    // place.
    for (int i : g.wide) {
        g.out.push_back(g.filed[size_t(i)]);
        g.outCentres.push_back(g.centres[size_t(i)]);
    }
    return g;
}

// A sphere is filed in several cells and cells may share a bucket, so the same entry can come up
// repeatedly; the query number stamped in seen lets it through once.
void takeCell(Grid& g, int x, int z) {
    for (int i = g.head[bucketOf(x, z)]; i >= 0; i = g.items[size_t(i)].next) {
        const int e = g.items[size_t(i)].entry;
        if (g.seen[size_t(e)] == g.query) continue;
        g.seen[size_t(e)] = g.query;
        g.out.push_back(g.filed[size_t(e)]);
        g.outCentres.push_back(g.centres[size_t(e)]);
    }
}

// Replaces the result instead of appending, since begin() has already put the wide entries in it
// and they are in filed too.
void takeAll(Grid& g) {
    g.out.assign(g.filed.begin(), g.filed.end());
    g.outCentres.assign(g.centres.begin(), g.centres.end());
}

// --- which component classes are damageables ---------------------------------------------------
struct ClassSlot {
    const ClassInfo* info = nullptr;
    std::ptrdiff_t offset = 0; ///< from the component to its Damageable part
    bool damageable = false;
};
std::array<ClassSlot, 1024> g_classes;

// Looks the class up in an open-addressed table with linear probing, whose size must stay a power
// of two for the masks. When all slots belong to other classes it falls back to a plain cast.
Damageable* asDamageable(GameComponent& c) {
    const ClassInfo* info = c.classInfo();
    if (!info) return dynamic_cast<Damageable*>(&c); // not registered (hand-made in tests)
    size_t at = (reinterpret_cast<uintptr_t>(info) >> 4) & (g_classes.size() - 1);
    for (size_t probe = 0; probe < g_classes.size(); ++probe, at = (at + 1) & (g_classes.size() - 1)) {
        ClassSlot& slot = g_classes[at];
        if (!slot.info) { // first sight of this class: where its Damageable part lies, once
            auto* d = dynamic_cast<Damageable*>(&c);
            // The offset is reused for each later component with this ClassInfo, so those must
            // share one layout. A class without a Damageable part is stored as well, which spares
            // it the cast next time.
            slot = {info, d ? reinterpret_cast<char*>(d) - reinterpret_cast<char*>(&c) : 0, d != nullptr};
        }
        if (slot.info != info) continue;
        return slot.damageable ? reinterpret_cast<Damageable*>(reinterpret_cast<char*>(&c) + slot.offset) : nullptr;
    }
    return dynamic_cast<Damageable*>(&c);
}
} // namespace

// The offset is along world up, even when the object is tilted.
Vec3 Damageable::hitCentre() const {
    const float r = hitRadius();
    return damageableObject().position() + Vec3(0, r, 0);
}

// The records are written before takeHit(), so game code that runs inside it, a death included,
// already sees the new count and shooter.
void Damageable::hit(int damage, SceneObject* killer) {
    ++hitsTaken_;
    lastAttacker_ = Ref<SceneObject>(killer);
    if (killer) lastShooter_ = Ref<SceneObject>(killer);
    takeHit(damage, killer);
}

// A second call while enlisted does nothing. The dirty flag makes the newcomer visible to queries
// later in the same frame.
void Damageable::enlist(GameComponent& component) {
    if (index_ >= 0) return;
    auto& list = entries();
    index_ = int(list.size());
    list.push_back({this, Ref<GameComponent>(component)});
    grid().dirty = true;
}

// Removes by moving the last entry into the gap: in a list of 5, withdrawing index 1 moves entry 4
// to slot 1 and sets its index_ to 1. The slot is checked first because clearAll() empties the
// list without resetting index_.
void Damageable::withdraw() {
    if (index_ < 0) return;
    auto& list = entries();
    if (size_t(index_) < list.size() && list[size_t(index_)].target == this) {
        list[size_t(index_)] = list.back();
        list.pop_back();
        if (size_t(index_) < list.size()) list[size_t(index_)].target->index_ = index_;
    }
    index_ = -1;
    grid().dirty = true;
}

Damageable* Damageable::Entry::get() const { return component ? target : nullptr; }

const std::vector<Damageable::Entry>& Damageable::all() { return entries(); }

Damageable* Damageable::on(SceneObject& object) {
    for (SceneObject* o = &object; o; o = o->parent())
        for (auto& c : o->allComponents())
            if (Damageable* d = asDamageable(*c)) return d;
    return nullptr;
}

// The slot must still name this damageable, as index_ can outlast a clearAll().
Damageable::Entry Damageable::entryOf(const Damageable& d) {
    const auto& list = entries();
    if (d.index_ >= 0 && size_t(d.index_) < list.size() && list[size_t(d.index_)].target == &d) return list[size_t(d.index_)];
    return {};
}

// Only x and z count here, so candidates may be far above or below. The radius needs no allowance
// for the targets' size, because they are filed with their own radius and the margin.
std::span<const Damageable::Entry> Damageable::near(const Vec3& centre, float radius) {
    Grid& g = begin();
    const float r = std::max(0.0f, radius);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.z) || !std::isfinite(r) || std::abs(centre.x) > 1e6f ||
        std::abs(centre.z) > 1e6f) {
        takeAll(g);
        return g.out;
    }
    const int x0 = cellOf(centre.x - r), x1 = cellOf(centre.x + r), z0 = cellOf(centre.z - r), z1 = cellOf(centre.z + r);
    // A radius of 100 m spans at most 51 x 51 = 2601 cells and is walked; 200 m spans about 100 x
    // 100 = 10000, where copying the whole list is cheaper.
    if (long(x1 - x0 + 1) * long(z1 - z0 + 1) > kMaxQueryCells) {
        takeAll(g);
        return g.out;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) takeCell(g, x, z);
    return g.out;
}

// Starts no query of its own: the centres match the latest result, whether near() or along()
// produced it.
std::span<const Vec3> Damageable::nearCentres() { return grid().outCentres; }

std::span<const Damageable::Entry> Damageable::along(const Vec3& from, const Vec3& dir, float length) {
    Grid& g = begin();
    const Vec3 to = from + dir * std::max(0.0f, length);
    if (!std::isfinite(from.x) || !std::isfinite(from.z) || !std::isfinite(to.x) || !std::isfinite(to.z) ||
        std::abs(from.x) > 1e6f || std::abs(from.z) > 1e6f || std::abs(to.x) > 1e6f || std::abs(to.z) > 1e6f) {
        takeAll(g);
        return g.out;
    }
    // The cells the segment crosses on the ground plane, in order (a grid walk).
    int x = cellOf(from.x), z = cellOf(from.z);
    const int endX = cellOf(to.x), endZ = cellOf(to.z);
    const int stepX = dir.x > 0 ? 1 : -1, stepZ = dir.z > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    // Distance along the ray to the next cell border in x. From x = 5 with dir.x = 0.5 the border
    // is at 8, so nextX is 6 m and each further border comes 8 m later. An axis without movement
    // gets infinity and is not stepped while the other has borders left.
    float nextX = dir.x != 0 ? (float(x + (stepX > 0 ? 1 : 0)) * kCell - from.x) / dir.x : inf;
    float nextZ = dir.z != 0 ? (float(z + (stepZ > 0 ? 1 : 0)) * kCell - from.z) / dir.z : inf;
    const float deltaX = dir.x != 0 ? kCell / std::abs(dir.x) : inf;
    const float deltaZ = dir.z != 0 ? kCell / std::abs(dir.z) : inf;
    // Each step changes one axis, so going 3 cells in x and 2 in z visits 6 cells. The count also
    // ends the walk if rounding makes it miss the end cell.
    const int cells = std::abs(endX - x) + std::abs(endZ - z) + 1;
    for (int n = 0; n < cells; ++n) {
        takeCell(g, x, z);
        if (x == endX && z == endZ) break;
        if (nextX < nextZ) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
    }
    return g.out;
}

void Damageable::clearAll() {
    // Entries of a torn-down world point at freed components: forget them without touching.
    entries().clear();
    Grid& g = grid();
    g.filed.clear();
    g.centres.clear();
    g.out.clear();
    g.outCentres.clear();
    g.items.clear();
    g.wide.clear();
    // seen keeps its old marks, which is harmless because this flag forces lay() to size and zero
    // it before the next query.
    g.dirty = true;
    g_classes.fill({}); // the classes of a new registry may take the old ones' addresses
}

} // namespace engine
