"""The traffic's routes on each place's roads, and the check that keeps every car on them.

    import place_traffic
    place_traffic.routes(place, count)      # count closed routes of (x, y, z) waypoints
    place_traffic.faults(place, points)     # what a car driving these waypoints would hit

A car keeps to the right lane of the place's road graph (tools/places.py: `nodes`, `edges`):
first the edges a car can drive are found (both lanes clear of every collider and every solid
part of the place at a car's height, no water under them without a deck, the slope gentle),
then closed routes are walked over them, each as long as a few blocks, turning at the
crossings and turning back only at a dead end. In the wild lands the waypoints follow the
terrain, one every few metres. The same car box (CAR_HALF) is swept along the waypoints by
`faults`, which tests/tools/place_traffic_test.py runs on the routes the gameplay scene holds.
"""
import heapq
import math
import random

LANE = 2.5                 # the lane's centre from the road's centre line (m)
CAR_HALF = (1.15, 2.6)     # half the widest traffic car's width and length (the van), with a margin
CAR_BAND = (0.25, 2.4)     # the car's height band above the road (m)
MAX_GRADE = 0.2            # rise per metre a car drives up
STEP = 6.0                 # the waypoint spacing on terrain (m)


# --- the place as obstacles ----------------------------------------------------------------

def _corners(c, s, pitch, yaw, roll):
    import places
    return places.box_corners(c, s, pitch, yaw, roll)


class Obstacles:
    """The place's solid boxes and posts as XZ polygons with a height range, in a grid of
    cells for quick look-ups, the water rectangles and the decks over them."""

    CELL = 20.0

    def __init__(self, place):
        self.place = place
        self.items = []     # (polygon [(x, z)], ymin, ymax, name)
        for name, c, s, (pitch, yaw, roll) in place.colliders:
            self._add(_corners(c, s, pitch, yaw, roll), name)
        # Solid parts with no collider of their own still show a car driving through them.
        for group, parts in place.parts.items():
            if not (group.startswith("Buildings") or group.startswith("Trees") or group.startswith("Rocks")):
                continue
            for part in parts:
                if part["kind"] == "box":
                    self._add(_corners(part["c"], part["s"], part["pitch"], part["yaw"], part["roll"]), group)
                elif part["kind"] == "cyl":
                    r = max(part["r"], part["r2"])
                    self._add(_corners(part["c"], (2 * r, part["h"], 2 * r), 0, 0, 0), group)
                elif part["kind"] == "ball":
                    r = part["r"]
                    self._add(_corners(part["c"], (2 * r, 2 * r * part["sq"], 2 * r), 0, 0, 0), group)
        self.grid = {}
        for k, (poly, _, _, _) in enumerate(self.items):
            xs, zs = [p[0] for p in poly], [p[1] for p in poly]
            for i in range(int(math.floor(min(xs) / self.CELL)), int(math.floor(max(xs) / self.CELL)) + 1):
                for j in range(int(math.floor(min(zs) / self.CELL)), int(math.floor(max(zs) / self.CELL)) + 1):
                    self.grid.setdefault((i, j), []).append(k)
        self.water = [tuple(w) for w in place.water]
        # What holds a car up over water: colliders whose top is the road's level (the quays
        # and piers, the bridges' decks).
        self.decks = [(poly, ymax) for poly, ymin, ymax, name in self.items[:len(place.colliders)]
                      if abs(ymax) <= 0.3]

    def _add(self, corners, name):
        ys = [p[1] for p in corners]
        self.items.append((_hull([(p[0], p[2]) for p in corners]), min(ys), max(ys), name))

    def ground(self, x, z):
        """The height a car drives at: the terrain's, or the flat ground's."""
        t = self.place.terrain
        return terrain_height(t, x, z) if t else 0.0

    def hits(self, rect, y):
        """The names of what the car rectangle (an XZ polygon) at height y overlaps."""
        xs, zs = [p[0] for p in rect], [p[1] for p in rect]
        seen, out = set(), []
        lo, hi = y + CAR_BAND[0], y + CAR_BAND[1]
        for i in range(int(math.floor(min(xs) / self.CELL)), int(math.floor(max(xs) / self.CELL)) + 1):
            for j in range(int(math.floor(min(zs) / self.CELL)), int(math.floor(max(zs) / self.CELL)) + 1):
                for k in self.grid.get((i, j), ()):
                    if k in seen:
                        continue
                    seen.add(k)
                    poly, ymin, ymax, name = self.items[k]
                    if ymax > lo and ymin < hi and overlap(poly, rect):
                        out.append(name)
        return out

    def over_water(self, x, z):
        if not any(x0 <= x <= x1 and z0 <= z <= z1 for x0, z0, x1, z1 in self.water):
            return False
        return not any(_inside(poly, (x, z)) for poly, _ in self.decks)


def terrain_height(height, x, z):
    """The terrain mesh's height under (x, z): its grid of cells split into two triangles,
    either way (the higher of the two, so that a car never sinks into the slope)."""
    import places
    step = 2 * places.HALF / places.TERRAIN_CELLS
    fx, fz = (x + places.HALF) / step, (z + places.HALF) / step
    i, j = math.floor(fx), math.floor(fz)
    u, v = fx - i, fz - j
    x0, z0 = -places.HALF + i * step, -places.HALF + j * step
    h00, h10 = height(x0, z0), height(x0 + step, z0)
    h01, h11 = height(x0, z0 + step), height(x0 + step, z0 + step)
    # Split along 00-11 ...
    a = h00 + u * (h10 - h00) + v * (h11 - h10) if u >= v else h00 + v * (h01 - h00) + u * (h11 - h01)
    # ... or along 10-01.
    b = h00 + u * (h10 - h00) + v * (h01 - h00) if u + v <= 1 else h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11)
    return max(a, b)


def _hull(points):
    pts = sorted(set((round(x, 4), round(z, 4)) for x, z in points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def _axes(poly):
    out = []
    for k in range(len(poly)):
        (x0, z0), (x1, z1) = poly[k], poly[(k + 1) % len(poly)]
        out.append((z0 - z1, x1 - x0))
    return out


def overlap(a, b):
    """Two convex XZ polygons overlap (by more than a centimetre)."""
    if len(a) < 3:
        return False
    for ax, az in _axes(a) + _axes(b):
        n = math.hypot(ax, az)
        if n < 1e-9:
            continue
        pa = [(x * ax + z * az) / n for x, z in a]
        pb = [(x * ax + z * az) / n for x, z in b]
        if max(pa) <= min(pb) + 0.01 or max(pb) <= min(pa) + 0.01:
            return False
    return True


def _inside(poly, p):
    if len(poly) < 3:
        return False
    for k in range(len(poly)):
        (x0, z0), (x1, z1) = poly[k], poly[(k + 1) % len(poly)]
        if (x1 - x0) * (p[1] - z0) - (z1 - z0) * (p[0] - x0) < 0:
            return False
    return True


def car_rect(x, z, dx, dz):
    """The car's XZ rectangle at (x, z) heading along (dx, dz)."""
    n = math.hypot(dx, dz) or 1.0
    fx, fz = dx / n, dz / n
    rx, rz = fz, -fx
    w, l = CAR_HALF
    return [(x + sx * w * rx + sl * l * fx, z + sx * w * rz + sl * l * fz)
            for sx, sl in ((-1, -1), (1, -1), (1, 1), (-1, 1))]


# --- the check -------------------------------------------------------------------------------

def faults(place, points, obstacles=None, spacing=0.5):
    """What a car driving the closed route `points` (x, y, z) runs into: a list of
    (waypoint index, what) for every collider or solid part it overlaps, water it drives over,
    and height it floats above or sinks below the ground (more than half a metre)."""
    obs = obstacles or Obstacles(place)
    out = []
    n = len(points)
    for k in range(n):
        (x0, y0, z0), (x1, y1, z1) = points[k], points[(k + 1) % n]
        length = math.hypot(x1 - x0, z1 - z0)
        if length < 1e-6:
            continue
        steps = max(1, int(math.ceil(length / spacing)))
        for s in range(steps):
            t = s / steps
            x, y, z = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, z0 + (z1 - z0) * t
            rect = car_rect(x, z, x1 - x0, z1 - z0)
            hit = obs.hits(rect, y)
            if hit:
                out.append((k, "drives through %s at (%.1f, %.1f)" % (hit[0], x, z)))
                break
            if any(obs.over_water(px, pz) for px, pz in rect + [(x, z)]):
                out.append((k, "drives over water at (%.1f, %.1f)" % (x, z)))
                break
            g = obs.ground(x, z)
            if abs(y - g) > 0.5:
                out.append((k, "drives %.1f m off the ground at (%.1f, %.1f)" % (y - g, x, z)))
                break
    return out


# --- the routes ------------------------------------------------------------------------------

def _right(d):
    return d[1], -d[0]


def _unit(a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz)
    return dx / n, dz / n


def drivable(place, obstacles=None):
    """The road graph's edges a car can drive both ways: {node: [neighbour]}."""
    obs = obstacles or Obstacles(place)
    nodes = place.nodes
    graph = {}
    for a, b in place.edges:
        pa, pb = nodes[a], nodes[b]
        length = math.hypot(pb[0] - pa[0], pb[1] - pa[1])
        if length < 1:
            continue
        d = _unit(pa, pb)
        r = _right(d)
        ok = True
        for side in (1, -1):
            o = side * LANE
            pts = [(pa[0] + r[0] * o, 0, pa[1] + r[1] * o), (pb[0] + r[0] * o, 0, pb[1] + r[1] * o)]
            lane = _follow_ground(obs, pts) if place.terrain else pts
            if _grade(lane) > MAX_GRADE or faults(place, lane + list(reversed(lane)), obs, spacing=1.0):
                ok = False
                break
        if ok:
            graph.setdefault(a, []).append(b)
            graph.setdefault(b, []).append(a)
    return graph


def _grade(pts):
    worst = 0.0
    for (x0, y0, z0), (x1, y1, z1) in zip(pts, pts[1:]):
        run = math.hypot(x1 - x0, z1 - z0)
        if run > 1e-6:
            worst = max(worst, abs(y1 - y0) / run)
    return worst


def _follow_ground(obs, pts):
    """The polyline with a waypoint every STEP metres, each at the ground's height."""
    out = []
    for (x0, _, z0), (x1, _, z1) in zip(pts, pts[1:]):
        n = max(1, int(math.ceil(math.hypot(x1 - x0, z1 - z0) / STEP)))
        for s in range(n):
            x, z = x0 + (x1 - x0) * s / n, z0 + (z1 - z0) * s / n
            out.append((x, obs.ground(x, z), z))
    x, _, z = pts[-1]
    out.append((x, obs.ground(x, z), z))
    return out


def _length(nodes, walk):
    return sum(math.hypot(nodes[b][0] - nodes[a][0], nodes[b][1] - nodes[a][1]) for a, b in zip(walk, walk[1:]))


def _shortest(nodes, graph, start, goal, avoid_first=None):
    """Node path from start to goal over the graph (optionally not along the edge start-avoid_first)."""
    best = {start: 0.0}
    prev = {}
    heap = [(0.0, start)]
    while heap:
        d, u = heapq.heappop(heap)
        if u == goal:
            break
        if d > best.get(u, 1e18):
            continue
        for v in graph.get(u, ()):
            if u == start and v == avoid_first:
                continue
            nd = d + math.hypot(nodes[v][0] - nodes[u][0], nodes[v][1] - nodes[u][1])
            if nd < best.get(v, 1e18):
                best[v] = nd
                prev[v] = u
                heapq.heappush(heap, (nd, v))
    if goal not in best:
        return None
    path = [goal]
    while path[-1] != start:
        path.append(prev[path[-1]])
    return list(reversed(path))


def _walks(place, graph, count, rng, target=(450.0, 900.0)):
    """Closed walks over the graph's biggest part, each heading for edges the others have not
    driven yet."""
    nodes = place.nodes
    # The biggest connected part of the graph (a lone runway or ramp carries no traffic).
    parts, seen = [], set()
    for s in sorted(graph):
        if s in seen:
            continue
        part, todo = [], [s]
        seen.add(s)
        while todo:
            u = todo.pop()
            part.append(u)
            for v in graph[u]:
                if v not in seen:
                    seen.add(v)
                    todo.append(v)
        parts.append(sorted(part))
    part = max(parts, key=lambda p: sum(_length(nodes, [u, v]) for u in p for v in graph[u]))
    driven = {}
    walks = []
    for k in range(count):
        start = rng.choice([u for u in part if len(graph[u]) > 1] or part)
        want = rng.uniform(*target)
        walk = [start]
        prev = None
        while _length(nodes, walk) < want:
            u = walk[-1]
            options = [v for v in graph[u] if v != prev] or list(graph[u])
            options.sort(key=lambda v: (driven.get((u, v), 0) + rng.random() * 0.9, v))
            v = options[0]
            driven[(u, v)] = driven.get((u, v), 0) + 1
            walk.append(v)
            prev = u
        back = _shortest(nodes, graph, walk[-1], start, avoid_first=walk[-2]) or \
            _shortest(nodes, graph, walk[-1], start)
        for u, v in zip(back, back[1:]):
            driven[(u, v)] = driven.get((u, v), 0) + 1
        walks.append(walk + back[1:])
    return walks


def _lane_points(nodes, walk):
    """The right lane's waypoints of a closed node walk (walk[0] == walk[-1])."""
    ring = walk[:-1]
    n = len(ring)
    out = []
    for i in range(n):
        p = nodes[ring[i]]
        d_in = _unit(nodes[ring[i - 1]], p)
        d_out = _unit(p, nodes[ring[(i + 1) % n]])
        r_in, r_out = _right(d_in), _right(d_out)
        dot = r_in[0] * r_out[0] + r_in[1] * r_out[1]
        if dot < -0.5:     # turning back at a dead end: across the road's end
            out.append((p[0] + r_in[0] * LANE, p[1] + r_in[1] * LANE))
            out.append((p[0] + r_out[0] * LANE, p[1] + r_out[1] * LANE))
        elif dot > 0.999:  # straight on
            out.append((p[0] + r_in[0] * LANE, p[1] + r_in[1] * LANE))
        else:              # the corner where the two lanes meet
            k = LANE / (1 + dot)
            out.append((p[0] + (r_in[0] + r_out[0]) * k, p[1] + (r_in[1] + r_out[1]) * k))
    return out


def starting_at(loop, distance):
    """The closed route `loop` walked from the point `distance` metres along it (a waypoint
    is put there unless one is)."""
    n = len(loop)
    left = distance
    for k in range(n):
        a, b = loop[k], loop[(k + 1) % n]
        seg = math.dist(a, b)
        if left < seg or k == n - 1:
            if left < 0.01:
                return loop[k:] + loop[:k]
            t = min(1.0, left / seg) if seg > 0 else 0.0
            at = tuple(round(a[i] + (b[i] - a[i]) * t, 2) for i in range(3))
            rest = loop[k + 1:] + loop[:k + 1]
            return [at] + (rest if rest[0] != at else rest[1:])
        left -= seg
    return list(loop)


def start_box(route):
    (x0, _, z0), (x1, _, z1) = route[0], route[1]
    return car_rect(x0, z0, x1 - x0, z1 - z0)


def point_at(loop, distance):
    """(segment index, metres along that segment, point) `distance` metres along the closed
    route `loop`."""
    left = distance % length(loop)
    n = len(loop)
    for k in range(n):
        a, b = loop[k], loop[(k + 1) % n]
        seg = math.dist(a, b)
        if left < seg or k == n - 1:
            t = min(1.0, left / seg) if seg > 0 else 0.0
            return k, left, tuple(round(a[i] + (b[i] - a[i]) * t, 2) for i in range(3))
        left -= seg
    return n - 1, 0.0, tuple(loop[-1])


def spread(loops, per_loop):
    """`per_loop` cars on each loop, evenly spaced along it, each moved on a few metres where
    it would start on top of a car already placed (loops share lanes). Returns the loops with
    a waypoint put in where each car starts, and each car's (loop, waypoint) in loop order."""
    boxes, out_loops, starts = [], [], []
    for j, loop in enumerate(loops):
        total = length(loop)
        at = []
        for k in range(per_loop):
            for shift in range(0, int(total / per_loop), 3):
                d = (k * total / per_loop + shift) % total
                box = start_box(starting_at(loop, d))
                if not any(overlap(box, b) for b in boxes):
                    break
            at.append(d)
            boxes.append(box)
        # The starts become waypoints of the loop, in order along it.
        marks = sorted(point_at(loop, d) + (c,) for c, d in enumerate(at))
        pts, index = [], {}
        for seg in range(len(loop)):
            pts.append(tuple(loop[seg]))
            for s_, _, p, c in marks:
                if s_ == seg:
                    if math.dist(p, pts[-1]) >= 0.01:
                        pts.append(p)
                    index[c] = len(pts) - 1
        out_loops.append(pts)
        starts += [(j, index[c]) for c in range(per_loop)]
    return out_loops, starts


def _samples(pts, closed, step=5.0):
    out = []
    pairs = list(zip(pts, pts[1:] + pts[:1])) if closed else list(zip(pts, pts[1:]))
    for a, b in pairs:
        n = max(1, int(math.dist(a, b) / step))
        out += [(a[0] + (b[0] - a[0]) * k / n, a[2] + (b[2] - a[2]) * k / n) for k in range(n)]
    return out + ([(pts[-1][0], pts[-1][2])] if not closed else [])


def distance_to(loop, way):
    """The least distance (m, over the ground) between the closed route `loop` and the open
    polyline `way` (x, y, z points)."""
    a, b = _samples(loop, True), _samples(way, False)
    return min(math.hypot(p[0] - q[0], p[1] - q[1]) for p in a for q in b)


def assign(loops, per_loop, armed, way):
    """Which of the place's car routes (slot s drives loop s // per_loop) each car drives in a
    level whose own route is `way`: the armed cars (`armed[car]`) take the loops farthest
    from it, the others the rest, each in slot order."""
    order = sorted(range(len(loops)), key=lambda j: (-distance_to(loops[j], way), j))
    slots = [j * per_loop + k for j in order for k in range(per_loop)]
    need = sum(1 for a in armed if a)
    far, near = slots[:need], slots[need:]
    out = []
    for a in armed:
        out.append(far.pop(0) if a else near.pop(0))
    return out


def length(loop):
    return sum(math.dist(loop[k - 1], loop[k]) for k in range(len(loop)))


def _simplify(pts):
    """The closed polyline without the waypoints that lie on the line between their
    neighbours (within 5 cm): a flat straight road needs only its ends."""
    out = list(pts)
    k = 0
    while k < len(out) and len(out) > 3:
        a, b, c = out[k - 1], out[k], out[(k + 1) % len(out)]
        ab = [b[i] - a[i] for i in range(3)]
        ac = [c[i] - a[i] for i in range(3)]
        n = math.sqrt(sum(v * v for v in ac))
        t = sum(ab[i] * ac[i] for i in range(3)) / (n * n) if n > 1e-9 else 0
        off = math.sqrt(sum((ab[i] - t * ac[i]) ** 2 for i in range(3)))
        if n > 1e-9 and 0 < t < 1 and off < 0.05:
            del out[k]
        else:
            k += 1
    return out


def _seg_point(p, a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = dx * dx + dz * dz
    t = 0.0 if n < 1e-9 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / n))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dz)


def _near_way(pa, pb, way, clearance):
    """The road from pa to pb comes within `clearance` of the polyline `way` ((x, z) points)."""
    length = math.dist(pa, pb)
    steps = max(1, int(length / 2.0))
    for k in range(steps + 1):
        p = (pa[0] + (pb[0] - pa[0]) * k / steps, pa[1] + (pb[1] - pa[1]) * k / steps)
        if any(_seg_point(p, a, b) < clearance for a, b in zip(way, way[1:])) or \
                (len(way) == 1 and math.dist(p, way[0]) < clearance):
            return True
    return False


def _total(place, graph):
    return sum(math.dist(place.nodes[u], place.nodes[v]) for u in graph for v in graph[u]) / 2


def clear_of(place, graph, way, clearance=14.0, least=500.0):
    """The graph without the roads that come within `clearance` of the polyline `way`
    ((x, y, z) points: a level's start and legs), when what is left still holds a loop of
    `least` metres of road; else the graph as it is."""
    flat = [(p[0], p[2]) for p in way]
    out = {u: [v for v in vs if not _near_way(place.nodes[u], place.nodes[v], flat, clearance)]
           for u, vs in graph.items()}
    out = {u: vs for u, vs in out.items() if vs}
    # Dead ends left by the cut are pruned until only loops remain; what is left must be enough.
    pruned = dict(out)
    while True:
        ends = [u for u, vs in pruned.items() if len(vs) < 2]
        if not ends:
            break
        for u in ends:
            for v in pruned.pop(u, []):
                if v in pruned:
                    pruned[v] = [w for w in pruned[v] if w != u]
    return out if pruned and _total(place, pruned) >= least else graph


_DRIVABLE = {}


def routes(place, count, seed=0, tries=20, away=None):
    """`count` closed routes of (x, y, z) waypoints on the place's roads, each free of
    `faults` (a route that is not is walked again); with `away` (a polyline of (x, y, z)
    points), on the roads clear of it where enough of them are."""
    if place.name not in _DRIVABLE:
        obs = Obstacles(place)
        _DRIVABLE[place.name] = (obs, drivable(place, obs))
    obs, graph = _DRIVABLE[place.name]
    if away:
        graph = clear_of(place, graph, away)
    rng = random.Random(place.season * 104729 + seed)
    out = []
    for _ in range(tries):
        if len(out) == count:
            return out
        for walk in _walks(place, graph, count - len(out), rng):
            flat = [(x, 0.0, z) for x, z in _lane_points(place.nodes, walk)]
            pts = _follow_ground(obs, flat + [flat[0]])[:-1] if place.terrain else flat
            pts = _simplify([(round(x, 2), round(y, 2), round(z, 2)) for x, y, z in pts])
            if not faults(place, pts, obs):
                out.append(pts)
    if len(out) < count:
        raise ValueError("%s: only %d of %d traffic routes keep clear of the place" % (place.name, len(out), count))
    return out
