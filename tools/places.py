#!/usr/bin/env python3
"""The four places of the seasons: downtown by day, the harbour at dusk, the skyline at night
and the wild lands in a storm. One layout per place, in game metres (x right, y up, z ahead),
read by two writers:

    python3 tools/places.py [--out DIR]        writes the templates and the description tables
    blender --background --python tools/models/place_<place>.py   builds a place's model

Output (commit it with this script and the models):
    content/templates/places/<place>_full.json   the place: its model, colliders, sun, light,
    content/templates/places/<place>_light.json  fog, sky, water, weather and ambience; the light
                                                 variant leaves out the props and the glow
    content/tables/places/<place>.json           what levels are laid out from: bounds, districts,
                                                 the road graph, the high places, the water
    content/models/place_<place>[_light].glb     (tools/models/place_*.py, from the same layout)
    content/scenes/places.json                   the four places side by side in time, each with
                                                 its camera over it, for tools/places_screenshots.sh

The geometry is merged by area: every part lands in a group named after its kind and the ninth
of the place it stands in (`Buildings_11`), and each group is one mesh of one material in the
model, so that a place draws in a few dozen calls. Colliders are boxes here (the terrain of the
wild lands is the model's own mesh collider). The yards around the levels' first start
markers (LEVEL_YARDS) are kept clear of buildings: a yard around each and the run ahead of it.
"""
import argparse
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
HALF = 220.0  # every place is 440 m square (today's city was 400)
# (x, z) of the start markers the places were laid out around, levels 1 to 40: their yards stay
# open ground (the level files, content/levels/, now place each level's own start).
LEVEL_YARDS = [
    (0.0, 40.0), (6.88, 43.46), (14.83, 45.65), (23.61, 46.33), (32.92, 45.3),
    (28.28, 28.28), (35.6, 25.86), (42.77, 21.79), (49.45, 16.07), (55.31, 8.76),
    (40.0, 0.0), (43.46, -6.88), (45.65, -14.83), (46.33, -23.61), (45.3, -32.92),
    (28.28, -28.28), (25.86, -35.6), (21.79, -42.77), (16.07, -49.45), (8.76, -55.31),
    (0.0, -40.0), (-6.88, -43.46), (-14.83, -45.65), (-23.61, -46.33), (-32.92, -45.3),
    (-28.28, -28.28), (-35.6, -25.86), (-42.77, -21.79), (-49.45, -16.07), (-55.31, -8.76),
    (-40.0, -0.0), (-43.46, 6.88), (-45.65, 14.83), (-46.33, 23.61), (-45.3, 32.92),
    (-28.28, 28.28), (-25.86, 35.6), (-21.79, 42.77), (-16.07, 49.45), (-8.76, 55.31),
]
PLACES = ["downtown", "harbour", "skyline", "wildlands"]
# The sky, height fog, animated water, glow sprites, weather and lightning of each place
# (engine/render and engine/kits/effects).
RENDER_LOOK = True
TITLES = {"downtown": "Downtown", "harbour": "Harbour", "skyline": "Skyline", "wildlands": "Wild lands"}
GLOWS = {"glow_warm": "#FFD27A", "glow_pink": "#FF4FA8", "glow_cyan": "#4FE8FF", "glow_white": "#F4F1E0"}


def rotate(v, pitch=0.0, yaw=0.0, roll=0.0):
    """v turned as the game turns an object: roll about z, then pitch about x, then yaw about y
    (degrees)."""
    x, y, z = v
    r = math.radians(roll)
    x, y = x * math.cos(r) - y * math.sin(r), x * math.sin(r) + y * math.cos(r)
    r = math.radians(pitch)
    y, z = y * math.cos(r) - z * math.sin(r), y * math.sin(r) + z * math.cos(r)
    r = math.radians(yaw)
    x, z = x * math.cos(r) + z * math.sin(r), -x * math.sin(r) + z * math.cos(r)
    return x, y, z


def box_corners(c, s, pitch=0.0, yaw=0.0, roll=0.0):
    """The eight corners of a box (centre, size, turn), in the order -x-y-z, +x-y-z, +x+y-z,
    -x+y-z, then the same at +z."""
    out = []
    for sz in (-1, 1):
        for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            d = rotate((sx * s[0] / 2, sy * s[1] / 2, sz * s[2] / 2), pitch, yaw, roll)
            out.append((c[0] + d[0], c[1] + d[1], c[2] + d[2]))
    return out


def chunk(x, z):
    third = 2 * HALF / 3
    i = min(2, max(0, int((x + HALF) // third)))
    j = min(2, max(0, int((z + HALF) // third)))
    return "%d%d" % (i, j)


class Place:
    def __init__(self, name, season):
        self.name, self.season = name, season
        self.parts = {}          # group -> [part]; a part is a dict (kind, centre, size, colour, ...)
        self.colliders = []      # (name, centre, size, (pitch, yaw))
        self.districts, self.nodes, self.edges, self.high, self.water = [], [], [], [], []
        self.water_planes = []   # (name, centre, size, yaw)
        self.terrain = None      # the wild lands' height function
        self.clear = []          # rectangles kept free of buildings (level starts)
        self.rng = random.Random(season * 7919)
        self.ground = True
        self.lamps = []          # (x, y, z, colour, size): glow sprites
        self.deep = None         # deep water: {"surface", "areas": [[minX, minZ, maxX, maxZ]], "shore": [[x, y, z]]}

    # --- parts -----------------------------------------------------------------------------
    def add(self, group, part, detail=False, merge=True):
        part["detail"] = detail
        key = group if not merge else "%s_%s" % (group, chunk(part["c"][0], part["c"][2]))
        self.parts.setdefault(key, []).append(part)

    def box(self, group, c, s, colour, yaw=0.0, pitch=0.0, roll=0.0, collide=False, detail=False, merge=True,
            name="Box", face=None):
        """A box part; `face` ("+y", "-z", ...) keeps only that face of it (a window pane on a
        wall, a mark on the road: the rest is hidden)."""
        part = {"kind": "box", "c": list(c), "s": list(s), "col": colour, "yaw": yaw, "pitch": pitch, "roll": roll}
        if face:
            part["face"] = face
        self.add(group, part, detail, merge)
        if collide:
            self.collider(name, c, s, pitch, yaw, roll)

    def cyl(self, group, base, r, h, colour, sides=10, top=None, collide=False, detail=False, name="Post"):
        c = (base[0], base[1] + h / 2, base[2])
        self.add(group, {"kind": "cyl", "c": list(c), "r": r, "r2": r if top is None else top, "h": h, "col": colour,
                         "sides": sides}, detail)
        if collide:
            w = 1.6 * max(r, top or 0)
            self.collider(name, c, (w, h, w))

    def ball(self, group, c, r, colour, squash=1.0, detail=False):
        self.add(group, {"kind": "ball", "c": list(c), "r": r, "sq": squash, "col": colour}, detail)

    def collider(self, name, c, s, pitch=0.0, yaw=0.0, roll=0.0):
        self.colliders.append((name, [round(v, 3) for v in c], [round(v, 3) for v in s], (pitch, yaw, roll)))

    def blocked(self, x0, z0, x1, z1):
        return any(x0 < bx1 and x1 > bx0 and z0 < bz1 and z1 > bz0 for bx0, bz0, bx1, bz1 in self.clear)

    # --- props of the kit ------------------------------------------------------------------
    def building(self, x, z, w, d, h, wall, roof, window="#5C7C99", glow=None, face=(0, -1), sign=None, y=0.0,
                 name="Building", high=None):
        """A block with bands of windows on its four sides, a roof slab and, on its `face`, a
        shop sign board; night buildings light their windows (`glow`: a glow group)."""
        if self.blocked(x - w / 2, z - d / 2, x + w / 2, z + d / 2):
            return False
        self.box("Buildings", (x, y + h / 2, z), (w, h, d), wall, collide=True, name=name)
        self.box("Buildings", (x, y + h + 0.3, z), (w + 0.6, 0.6, d + 0.6), roof)
        floors = max(1, int(h // 3.2))
        group = glow or "Details"
        for f in range(floors):
            fy = y + 1.9 + f * 3.2
            if fy + 0.8 > y + h:
                break
            lit = glow and self.rng.random() < 0.6
            g, colour = (glow, GLOWS[glow]) if lit else ("Details", window)
            self.box(g, (x, fy, z - d / 2 - 0.06), (w * 0.86, 1.3, 0.14), colour, detail=True, face="-z")
            self.box(g if lit else "Details", (x, fy, z + d / 2 + 0.06), (w * 0.86, 1.3, 0.14), colour, detail=True,
                     face="+z")
            self.box("Details", (x - w / 2 - 0.06, fy, z), (0.14, 1.3, d * 0.86), window, detail=True, face="-x")
            self.box("Details", (x + w / 2 + 0.06, fy, z), (0.14, 1.3, d * 0.86), window, detail=True, face="+x")
        if sign:
            fx, fz = face
            sx, sz = x + fx * (w / 2 + 0.35), z + fz * (d / 2 + 0.35)
            across = (w * 0.7, 1.2, 0.3) if fz else (0.3, 1.2, d * 0.7)
            self.box(sign if sign.startswith("glow") else "Details", (sx, y + 3.6, sz), across,
                     GLOWS.get(sign, sign), detail=True)
            self.box("Details", (sx + fx * 0.6, y + 2.6, sz + fz * 0.6),
                     (w * 0.6, 0.15, 1.2) if fz else (1.2, 0.15, d * 0.6), "#E8453C" if sign != "#E8453C" else "#FFC531",
                     detail=True)
        if high:
            self.high.append({"name": high, "center": [round(x, 1), round(y + h + 0.6, 1), round(z, 1)]})
        return True

    def tree(self, x, z, y=0.0, size=1.0, leaf="#5DBB63", trunk="#8A5A3B", pine=False):
        if self.blocked(x - 1, z - 1, x + 1, z + 1):
            return
        self.cyl("Trees", (x, y, z), 0.35 * size, 2.4 * size, trunk, sides=6)
        if pine:
            self.cyl("Trees", (x, y + 1.8 * size, z), 2.2 * size, 5.5 * size, leaf, sides=7, top=0.0)
        else:
            self.ball("Trees", (x, y + 3.9 * size, z), 2.3 * size, leaf, squash=0.85)
        self.collider("Trunk", (x, y + 1.5 * size, z), (0.8 * size, 3.0 * size, 0.8 * size))

    def lamp(self, x, z, y=0.0, colour="glow_warm", height=5.0):
        self.cyl("Details", (x, y, z), 0.12, height, "#3A3E48", sides=6, detail=True)
        self.box(colour, (x, y + height, z), (0.6, 0.35, 0.6), GLOWS[colour], detail=True)
        self.lamps.append((x, y + height, z, GLOWS[colour], 2.5))

    def road(self, a, b, width=12.0, colour="#4A4D55", mark="#F2EFE8", y=0.0, lamps=None):
        """A straight road from node a to node b (indices into nodes), flat on the ground."""
        (x0, z0), (x1, z1) = self.nodes[a], self.nodes[b]
        self.edges.append([a, b])
        length = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        if self.terrain:
            return  # painted on the terrain
        self.box("Roads", (cx, y + 0.02, cz), (width, 0.04, length + width), colour, yaw=yaw, merge=False)
        if mark:
            steps = int(length // 8)
            for k in range(steps):
                t = (k + 0.5) / steps
                self.box("Details", (x0 + (x1 - x0) * t, y + 0.05, z0 + (z1 - z0) * t), (0.25, 0.02, 3.0), mark,
                         yaw=yaw, detail=True, face="+y")
        if lamps:
            steps = int(length // 30)
            nx, nz = (z1 - z0) / length, -(x1 - x0) / length
            for k in range(steps):
                t = (k + 0.5) / steps
                side = 1 if k % 2 else -1
                self.lamp(x0 + (x1 - x0) * t + nx * side * (width / 2 + 1), z0 + (z1 - z0) * t + nz * side * (width / 2 + 1),
                          y=y, colour=lamps)

    def node(self, x, z):
        for i, (nx, nz) in enumerate(self.nodes):
            if abs(nx - x) < 0.5 and abs(nz - z) < 0.5:
                return i
        self.nodes.append([round(x, 1), round(z, 1)])
        return len(self.nodes) - 1

    def street(self, pts, **kw):
        ids = [self.node(x, z) for x, z in pts]
        for a, b in zip(ids, ids[1:]):
            self.road(a, b, **kw)

    def district(self, name, x, z, r):
        self.districts.append({"name": name, "center": [x, z], "radius": r})

    def keep_starts_clear(self):
        for level, (sx, sz) in enumerate(LEVEL_YARDS, 1):
            if (level - 1) // 10 + 1 == self.season:
                self.clear.append((sx - 16, sz - 12, sx + 16, sz + 44))

    def edge_walls(self):
        for i, (x, z, sx, sz) in enumerate([(0, HALF, 2 * HALF, 2), (0, -HALF, 2 * HALF, 2),
                                            (HALF, 0, 2, 2 * HALF), (-HALF, 0, 2, 2 * HALF)]):
            self.collider("WorldEdge%d" % i, (x, 40, z), (sx, 80, sz))


# --- downtown: the city centre by day ---------------------------------------------------------

SHOP_WALLS = ["#F3E3C3", "#F6C9A8", "#CFE3F2", "#F2EFE8", "#E9D8B4", "#D7E8C8"]
SIGNS = ["#E8453C", "#2E6FD8", "#FFC531", "#5DBB63", "#F08A24", "#B05CD8"]
AVENUES = [-180, -120, -60, 0, 60, 120, 180]
BLOCKS = [-150, -90, -30, 30, 90, 150]


def grid_streets(p, width=12.0, colour="#4A4D55", lamps=None):
    for a in AVENUES:
        w = width + (4 if a == 0 else 0)
        p.street([(a, z) for z in [-HALF + 6] + AVENUES + [HALF - 6]], width=w, colour=colour, lamps=lamps)
        p.street([(x, a) for x in [-HALF + 6] + AVENUES + [HALF - 6]], width=w, colour=colour, lamps=lamps)
    # Zebra crossings at every junction, sidewalks around every block.
    for x in AVENUES:
        for z in AVENUES:
            for dx, dz in ((0, 9), (0, -9), (9, 0), (-9, 0)):
                for k in range(-2, 3):
                    ox, oz = (k * 1.8, 0) if dx == 0 else (0, k * 1.8)
                    p.box("Details", (x + dx + ox, 0.05, z + dz + oz), (0.9 if dx == 0 else 3.2, 0.02, 3.2 if dx == 0 else 0.9),
                          "#F2EFE8", detail=True, face="+y")


def sidewalk(p, bx, bz, colour="#B9B4AA", size=48.0):
    p.box("Roads", (bx, 0.08, bz), (size, 0.16, size), colour, merge=False)


def shop_block(p, bx, bz, tall=(8, 14)):
    """Four to six shops around the block's edge, their signs to the street, a yard behind."""
    rng = p.rng
    sidewalk(p, bx, bz)
    n = 0
    for fx, fz, offs in ((0, -1, (-13, 0, 13)), (0, 1, (-13, 0, 13)), (-1, 0, (-6, 6)), (1, 0, (-6, 6))):
        for o in offs:
            w, d = (11.0, 10.0) if fz else (10.0, 11.0)
            x = bx + (o if fz else fx * 17)
            z = bz + (fz * 17 if fz else o)
            h = rng.uniform(*tall)
            if p.building(x, z, w, d, h, SHOP_WALLS[rng.randrange(6)], "#78909C", face=(fx, fz),
                          sign=SIGNS[rng.randrange(6)], name="Shop"):
                n += 1
    return n


def downtown():
    p = Place("downtown", 1)
    p.keep_starts_clear()
    grid_streets(p)
    rng = p.rng
    p.box("Ground", (0, -1, 0), (2 * HALF, 2, 2 * HALF), "#8BC34A", merge=False, collide=True, name="Ground")
    for bx in BLOCKS:
        for bz in BLOCKS:
            park = bx in (-150, -90) and bz in (90, 150)
            stadium = bx in (90, 150) and bz in (-150, -90)
            towers = bx in (90, 150) and bz in (30, 90, 150)
            plaza = (bx, bz) == (-30, -30)
            market = bz == -90 and bx in (-150, -90, -30)
            if park:
                p.box("Roads", (bx, 0.03, bz), (48, 0.06, 48), "#7CC35A", merge=False)
                for k in range(9):
                    tx, tz = bx + rng.uniform(-20, 20), bz + rng.uniform(-20, 20)
                    if math.hypot(tx + 120, tz - 120) > 16:
                        p.tree(tx, tz, size=rng.uniform(0.9, 1.3))
            elif stadium:
                continue
            elif towers:
                sidewalk(p, bx, bz, "#A7B0BA")
                for ox, oz in ((-11, -11), (11, 11), (-11, 11), (11, -11)):
                    h = rng.uniform(36, 70)
                    if p.building(bx + ox, bz + oz, 18, 18, h, rng.choice(["#CFE3F2", "#9FB8CC", "#E0E6EA"]), "#607D8B",
                                  window="#4F86B8", name="Tower", high="tower roof %d %d" % (bx + ox, bz + oz)):
                        p.box("Details", (bx + ox, h + 3, bz + oz), (2, 6, 2), "#F2EFE8", detail=True)
            elif plaza:
                p.box("Roads", (bx, 0.1, bz), (48, 0.2, 48), "#D9D2C3", merge=False)
                p.cyl("Buildings", (bx, 0, bz), 5, 1.0, "#B9B4AA", sides=16, collide=True, name="Fountain")
                p.cyl("Details", (bx, 1.0, bz), 1.0, 3.0, "#F2EFE8", sides=10, detail=True)
                p.water_planes.append(("Fountain", (bx, 0.95, bz), (8, 8), 0.0))
                for k in range(8):
                    a = k * math.pi / 4
                    p.tree(bx + 17 * math.cos(a), bz + 17 * math.sin(a), size=0.8)
                    p.box("Details", (bx + 12 * math.cos(a + 0.4), 0.45, bz + 12 * math.sin(a + 0.4)), (2.4, 0.5, 0.8),
                          "#8A5A3B", yaw=math.degrees(-a), detail=True)
            elif market:
                shop_block(p, bx, bz, tall=(6, 9))
            else:
                shop_block(p, bx, bz, tall=(7, 16) if abs(bx) < 100 and abs(bz) < 100 else (6, 11))
    # The park's pond, its rim and its paths.
    px, pz = -120, 120
    p.water_planes.append(("Pond", (px, 0.15, pz), (26, 18), 0.0))
    p.water.append([px - 13, pz - 9, px + 13, pz + 9])
    for (cx, cz, sx, sz) in ((px, pz - 9.5, 28, 1), (px, pz + 9.5, 28, 1), (px - 13.5, pz, 1, 18), (px + 13.5, pz, 1, 18)):
        p.box("Buildings", (cx, 0.3, cz), (sx, 0.6, sz), "#B9B4AA", collide=True, name="PondRim")
    p.box("Roads", (px, 0.07, pz), (4, 0.04, 110), "#E0C9A0", merge=False)
    p.box("Roads", (px, 0.07, pz), (110, 0.04, 4), "#E0C9A0", merge=False)
    # The market street: stalls with striped awnings down the middle of the street at z = -60.
    for k in range(24):
        x = -175 + k * 7.2
        if abs(x + 120) < 9 or abs(x + 60) < 9:
            continue
        for side in (-1, 1):
            z = -60 + side * 3.6
            if p.blocked(x - 2, z - 2, x + 2, z + 2):
                continue
            p.box("Buildings", (x, 0.5, z), (3.0, 1.0, 1.6), "#C48A4E", collide=True, name="Stall")
            p.box("Details", (x, 2.4, z), (3.4, 0.2, 2.2), SIGNS[(k + side) % 6], detail=True)
            for sx in (-1.5, 1.5):
                p.cyl("Details", (x + sx, 0, z), 0.06, 2.4, "#3A3E48", sides=4, detail=True)
    # The stadium: an oval of stands around a pitch.
    sx, sz = 120, -120
    p.box("Roads", (sx, 0.06, sz), (100, 0.1, 100), "#A7B0BA", merge=False)
    p.box("Roads", (sx, 0.12, sz), (52, 0.06, 34), "#4CAF50", merge=False)
    for k in range(20):
        a = k * math.pi / 10
        cx, cz = sx + 38 * math.cos(a), sz + 30 * math.sin(a)
        yaw = math.degrees(math.atan2(math.cos(a) * 30, -math.sin(a) * 38))
        if k in (0, 10):
            continue  # the gates
        p.box("Buildings", (cx, 5, cz), (13, 10, 6), "#F2EFE8" if k % 2 else "#2E6FD8", yaw=yaw, collide=True,
              name="Stand")
        p.box("Details", (cx, 10.4, cz), (13, 0.8, 7), "#E8453C", yaw=yaw, detail=True)
    for a in (0.8, 2.35, 3.9, 5.5):
        p.cyl("Details", (sx + 46 * math.cos(a), 0, sz + 38 * math.sin(a)), 0.4, 24, "#B0BEC5", sides=6, detail=True)
        p.box("glow_white", (sx + 46 * math.cos(a), 24.5, sz + 38 * math.sin(a)), (3, 1.5, 0.6), GLOWS["glow_white"],
              detail=True)
    p.high.append({"name": "stadium stand", "center": [sx, 10.8, sz - 30]})
    # Trees along the main avenues.
    for t in range(-200, 201, 16):
        for side in (-9.5, 9.5):
            if abs(t) % 60 > 12:
                p.tree(side, t, size=0.8)
                p.tree(t, side, size=0.8)
    for a in AVENUES:
        for t in range(-200, 201, 40):
            p.lamp(a + 7.5, t + 20, colour="glow_white")
    p.district("plaza", -30, -30, 30)
    p.district("park", -120, 120, 55)
    p.district("stadium", 120, -120, 55)
    p.district("towers", 120, 90, 70)
    p.district("market street", -90, -60, 60)
    p.district("shops", -30, 60, 60)
    p.district("main crossing", 0, 0, 20)
    p.edge_walls()
    p.look = {
        "sun": {"color": "#FFF4DE", "intensity": 1.15, "rotation": [50, -30, 0]},
        "ambient": "#8A96A8", "fog": {"color": "#CFE6F5", "start": 140, "end": 420, "height": -5, "density": 0.0},
        "sky": {"topColor": "#3E8EDB", "horizonColor": "#CFE6F5", "groundColor": "#9AA79A", "discColor": "#FFF6D8",
                "discSize": 4.0, "moon": False, "cloudCover": 0.25, "cloudColor": "#FFFFFF", "cloudSpeed": 4.0},
        "clear": "#87CEEB", "ambience": "audio/ambience/downtown.wav", "weather": None, "lightning": None,
        "water": {"shallowColor": "#5FC1D6", "deepColor": "#2A7FA8"},
    }
    return p


# --- the harbour at dusk -----------------------------------------------------------------------

CONTAINERS = ["#E8453C", "#2E6FD8", "#FFC531", "#5DBB63", "#F08A24", "#8E929C", "#B05CD8"]
SEA_Z = -90.0      # the quay's edge: the sea lies south of it
RIVER = (-14.0, 14.0)  # the river's banks (x), from the sea to the north edge
WATER_Y = -1.4
BED_Y = -6.0


def harbour():
    p = Place("harbour", 2)
    p.keep_starts_clear()
    rng = p.rng
    # Land: west and east of the river, north of the sea; piers into the sea.
    lands = [(-HALF, SEA_Z, RIVER[0], HALF), (RIVER[1], SEA_Z, HALF, HALF)]
    piers = [(-170, -140), (-95, -65), (55, 85), (135, 165)]
    for x0, x1 in piers:
        lands.append((x0, -HALF + 20, x1, SEA_Z))
    for i, (x0, z0, x1, z1) in enumerate(lands):
        p.box("Ground", ((x0 + x1) / 2, -3.5, (z0 + z1) / 2), (x1 - x0, 7, z1 - z0), "#9E9A90" if i < 2 else "#8D8A83",
              merge=False, collide=True, name="Quay")
        # The paving lies under the roads' top (0.04): level with it, the two flickered in
        # stripes wherever a road crossed a quay.
        p.box("Roads", ((x0 + x1) / 2, 0.01, (z0 + z1) / 2), (x1 - x0 - 1, 0.02, z1 - z0 - 1), "#A8A49A", merge=False)
    # The sea bed and the water (sea and river).
    p.box("Ground", (0, BED_Y - 1, 0), (2 * HALF, 2, 2 * HALF), "#3B5566", merge=False, collide=True, name="SeaBed")
    p.water_planes.append(("Sea", (0, WATER_Y, (SEA_Z - HALF) / 2), (2 * HALF, HALF + SEA_Z), 0.0))
    p.water_planes.append(("River", (0, WATER_Y, (SEA_Z + HALF) / 2), (RIVER[1] - RIVER[0], HALF - SEA_Z), 0.0))
    p.water.append([-HALF, -HALF, HALF, SEA_Z])
    p.water.append([RIVER[0], SEA_Z, RIVER[1], HALF])
    # The water's edge: a low kerb with bollards along every quay (broken by the bridges).
    def kerb(x0, z0, x1, z1):
        c = ((x0 + x1) / 2, 0.45, (z0 + z1) / 2)
        s = (max(0.6, x1 - x0), 0.9, max(0.6, z1 - z0))
        p.box("Buildings", c, s, "#F2C14E", collide=True, name="Kerb")
    bridges = [-40.0, 40.0, 130.0]  # where the streets cross the river
    edges_x = [(-HALF, piers[0][0]), (piers[0][1], piers[1][0]), (piers[1][1], RIVER[0]), (RIVER[1], piers[2][0]),
               (piers[2][1], piers[3][0]), (piers[3][1], HALF)]
    for x0, x1 in edges_x:
        kerb(x0, SEA_Z - 0.3, x1, SEA_Z + 0.3)
    for x0, x1 in piers:
        kerb(x0 - 0.3, -HALF + 20, x0 + 0.3, SEA_Z)
        kerb(x1 - 0.3, -HALF + 20, x1 + 0.3, SEA_Z)
        kerb(x0, -HALF + 19.7, x1, -HALF + 20.3)
    cuts = [SEA_Z] + sum([[b - 9, b + 9] for b in bridges], []) + [HALF]
    for k in range(0, len(cuts), 2):
        for bank in RIVER:
            kerb(bank - 0.3, cuts[k], bank + 0.3, cuts[k + 1])
    # Bridges over the river, their decks flush with the quays.
    for b in bridges:
        p.box("Buildings", (0, -0.5, b), (RIVER[1] - RIVER[0] + 4, 1.0, 16), "#8D8A83", collide=True, name="Bridge")
        for side in (-8.4, 8.4):
            p.box("Buildings", (0, 0.6, b + side), (RIVER[1] - RIVER[0] + 4, 1.2, 0.6), "#E8453C", collide=True,
                  name="BridgeRail")
        for ax in (-9, 9):
            p.cyl("Details", (ax, 0, b - 8.4), 0.3, 8, "#E8453C", sides=6, detail=True)
            p.cyl("Details", (ax, 0, b + 8.4), 0.3, 8, "#E8453C", sides=6, detail=True)
    # Roads.
    p.street([(-HALF + 6, -70), (-100, -70), (-40, -70), (RIVER[0] - 2, -70)])
    for z in (-40.0, 40.0, 130.0):
        p.street([(-HALF + 6, z), (-100, z), (-40, z), (0, z), (40, z), (100, z), (HALF - 6, z)])
    p.street([(20, -70), (100, -70), (HALF - 6, -70)], colour="#4A4D55")
    p.street([(-100, -70), (-100, 40), (-100, 130), (-100, 175)])
    p.street([(100, -70), (100, 40), (100, 130), (100, 175)])
    p.street([(-HALF + 6, 175), (-100, 175), (100, 175), (HALF - 6, 175)])
    p.street([(-40, -70), (-40, -40)])
    p.street([(40, -70), (40, -40)])
    for x0, x1 in piers:
        p.street([((x0 + x1) / 2, -70), ((x0 + x1) / 2, -HALF + 30)], width=10)
    # Container stacks on the east yard and the piers.
    def stack(x, z, yaw=0.0, most=3):
        if p.blocked(x - 7, z - 7, x + 7, z + 7):
            return
        hgt = rng.randint(1, most)
        for k in range(hgt):
            p.box("Buildings", (x, 1.3 + 2.6 * k, z), (12, 2.6, 2.5), rng.choice(CONTAINERS), yaw=yaw)
        if yaw:
            p.collider("Containers", (x, 1.3 * hgt, z), (2.5, 2.6 * hgt, 12))
        else:
            p.collider("Containers", (x, 1.3 * hgt, z), (12, 2.6 * hgt, 2.5))
        if hgt == 3:
            p.high.append({"name": "container stack", "center": [x, 7.8, z]})
    for row in range(6):
        for col in range(4):
            stack(120 + col * 20 - 30, -82 + row * 3.4 + (10 if row > 2 else 0))
    for x0, x1 in piers:
        cx = (x0 + x1) / 2
        for k in range(6):
            stack(cx - 10, -110 - k * 14, yaw=90.0)
            stack(cx + 10, -110 - k * 14, yaw=90.0, most=2)
    # Gantry cranes on the piers' tips.
    for x0, x1 in piers:
        cx = (x0 + x1) / 2
        cz = -175.0
        for lx in (x0 + 2, x1 - 2):
            for lz in (cz - 6, cz + 6):
                p.box("Buildings", (lx, 14, lz), (1.4, 28, 1.4), "#F2A03A", collide=True, name="CraneLeg")
        p.box("Buildings", (cx, 28.5, cz), (x1 - x0, 2.0, 14), "#F2A03A")
        p.box("Buildings", (cx, 30.5, cz - 22), (4, 2.0, 58), "#F2A03A")
        p.box("Details", (cx, 33, cz), (6, 4, 6), "#F2EFE8", detail=True)
        p.box("Details", (cx, 22, cz - 40), (3, 0.5, 6), "#3A3E48", detail=True)
        p.high.append({"name": "gantry crane", "center": [cx, 29.5, cz]})
    # A ship moored along the second pier.
    p.box("Buildings", (-118, 1.5, -150), (14, 8, 70), "#2B2F3A", collide=True, name="Ship")
    p.box("Buildings", (-118, 7, -175), (12, 6, 14), "#F2EFE8", collide=True, name="ShipBridge")
    p.box("Details", (-118, 11, -175), (2, 6, 2), "#E8453C", detail=True)
    # Warehouses west of the river along the quay.
    for k, x in enumerate((-190, -150, -110, -70)):
        if p.building(x, -30, 32, 48, 12, "#B07A5A" if k % 2 else "#8D6E63", "#5D4037", window="#6D5448",
                      name="Warehouse", high="warehouse roof"):
            p.box("Details", (x, 12.9, -30), (8, 1.5, 48), "#A1887F", detail=True)
    # The industrial zone: sheds and chimneys, north-east.
    for k, (x, z) in enumerate(((40, 75), (85, 85), (150, 70), (190, 90), (50, 105), (150, 105))):
        p.building(x, z, 26, 18, rng.uniform(9, 14), "#9E9E9E", "#616161", window="#5C6670", name="Factory")
    for x, z in ((65, 60), (125, 60), (170, 115), (30, 112)):
        p.cyl("Buildings", (x, 0, z), 2.5, 42, "#B0463A", sides=10, top=1.8, collide=True, name="Chimney")
        for band in (14, 30):
            p.cyl("Details", (x, band, z), 2.5 - band * 0.016, 3, "#F2EFE8", sides=10, detail=True)
        p.high.append({"name": "chimney", "center": [x, 42, z]})
    # The old town: small houses with clay roofs and narrow alleys, north-west.
    for gx in range(-200, -20, 14):
        for gz in range(55, 160, 14):
            if abs(gx + 100) < 10 or abs(gz - 130) < 10 or rng.random() < 0.2:
                continue
            h = rng.uniform(5, 9)
            if p.building(gx + 3.5, gz + 3.5, 9, 9, h, rng.choice(SHOP_WALLS), "#D8643A", window="#6D5448",
                          name="House"):
                p.cyl("Details", (gx + 3.5, h, gz + 3.5), 6.3, 2.4, "#D8643A", sides=4, top=0.4, detail=True)
    p.tree(-60, 90)
    p.tree(-70, 110)
    # The airfield along the north edge: runway, hangars, a tower.
    p.box("Roads", (60, 0.04, 200), (300, 0.06, 26), "#3A3E48", merge=False)
    for k in range(15):
        p.box("Details", (-80 + k * 20, 0.09, 200), (8, 0.02, 1.0), "#F2EFE8", detail=True)
    p.node(-90, 200)
    p.node(210, 200)
    p.edges.append([len(p.nodes) - 2, len(p.nodes) - 1])
    for x in (-160, -130):
        p.building(x, 200, 24, 18, 10, "#CFD8DC", "#90A4AE", window="#5C6670", name="Hangar")
    p.building(-190, 195, 8, 8, 22, "#F2EFE8", "#2E6FD8", window="#5BE3FF", name="ControlTower", high="control tower")
    for x in range(-200, 201, 40):
        p.lamp(x, -72 + 8, colour="glow_warm")
    shore = []
    for x0, x1 in edges_x:
        shore += [[x, 0.0, SEA_Z + 4] for x in range(int(x0) + 6, int(x1) - 4, 20)]
    for x0, x1 in piers:
        for z in range(int(SEA_Z) - 10, int(-HALF) + 24, -20):
            shore += [[x0 + 4, 0.0, z], [x1 - 4, 0.0, z]]
    for z in range(int(SEA_Z) + 10, int(HALF) - 5, 20):
        shore += [[RIVER[0] - 4, 0.0, z], [RIVER[1] + 4, 0.0, z]]
    p.deep = {"surface": WATER_Y, "areas": p.water, "shore": shore}
    p.district("quays", 0, -140, 80)
    p.district("container yard", 120, -75, 50)
    p.district("warehouses", -130, -30, 60)
    p.district("river", 0, 40, 40)
    p.district("industrial zone", 110, 90, 70)
    p.district("old town", -110, 105, 70)
    p.district("airfield", 60, 200, 60)
    p.edge_walls()
    p.look = {
        "sun": {"color": "#FFB066", "intensity": 1.0, "rotation": [12, -70, 0]},
        "ambient": "#8A6E66", "fog": {"color": "#E8A77A", "start": 60, "end": 340, "height": 6, "density": 0.4},
        "sky": {"topColor": "#3A3F6E", "horizonColor": "#F59A5B", "groundColor": "#5A4A48", "discColor": "#FFD08A",
                "discSize": 7.0, "moon": False, "cloudCover": 0.45, "cloudColor": "#F2A27A", "cloudSpeed": 3.0},
        "clear": "#E8A77A", "ambience": "audio/ambience/harbour.wav", "weather": None, "lightning": None,
        "water": {"shallowColor": "#6A8E8C", "deepColor": "#22405A"},
    }
    return p


# --- the skyline at night ----------------------------------------------------------------------

RING = 150.0     # the elevated ring road's centre line (|x| or |z|)
DECK_Y = 9.0     # its deck


def skyline():
    p = Place("skyline", 3)
    p.keep_starts_clear()
    rng = p.rng
    p.box("Ground", (0, -1, 0), (2 * HALF, 2, 2 * HALF), "#2B2E36", merge=False, collide=True, name="Ground")
    grid_streets(p, colour="#1E2027", lamps="glow_warm")
    # The elevated ring road on pillars, a ramp up to it on each side.
    for k, (cx, cz, sx, sz) in enumerate(((0, RING, 2 * RING + 14, 14), (0, -RING, 2 * RING + 14, 14),
                                          (RING, 0, 14, 2 * RING - 14), (-RING, 0, 14, 2 * RING - 14))):
        p.box("Buildings", (cx, DECK_Y - 0.5, cz), (sx, 1.0, sz), "#5A5F6B", collide=True, name="RingDeck")
        along_x = sx > sz
        length = sx if along_x else sz
        for side in (-1, 1):
            off = side * 6.8
            if along_x and side * cz > 0:
                # The outer rail of the north and south decks leaves a gap where a ramp joins.
                gap = (RING - 10 + 4) * (1 if cz > 0 else -1)
                for x0, x1 in ((-length / 2, min(gap, -gap) - 4), (min(gap, -gap) + 4, max(gap, -gap) - 4),
                               (max(gap, -gap) + 4, length / 2)):
                    if abs(x0) < RING - 30 and abs(x1) < RING - 30 and x0 < 0 < x1:
                        pass
                    if x1 - x0 > 1:
                        p.box("Buildings", ((x0 + x1) / 2, DECK_Y + 0.6, cz + off), (x1 - x0, 1.2, 0.4), "#8E929C",
                              collide=True, name="RingRail")
                continue
            c = (cx, DECK_Y + 0.6, cz + off) if along_x else (cx + off, DECK_Y + 0.6, cz)
            sz_ = (length, 1.2, 0.4) if along_x else (0.4, 1.2, length)
            p.box("Buildings", c, sz_, "#8E929C", collide=True, name="RingRail")
        for t in range(int(-length / 2) + 10, int(length / 2), 26):
            px, pz = (cx + t, cz) if along_x else (cx, cz + t)
            if abs(((t + 30) % 60) - 30) < 10 + 0 * px * pz:
                continue  # the streets below stay open
            p.box("Buildings", (px, (DECK_Y - 1) / 2, pz), (2.4, DECK_Y - 1, 2.4), "#6B7080", collide=True,
                  name="Pillar")
            p.box("glow_cyan", (px, DECK_Y - 1.05, pz + 0.01), (10, 0.15, 0.3) if along_x else (0.3, 0.15, 10),
                  GLOWS["glow_cyan"], detail=True)
    ramp_len = 64.0
    slope = math.degrees(math.atan2(DECK_Y, ramp_len))
    run = math.hypot(ramp_len, DECK_Y)
    for zs in (1, -1):
        # Beside the north and the south deck, climbing east (north) or west (south) to a
        # landing that joins the deck through a gap in its rail.
        d = zs
        z = zs * (RING + 16)
        end = d * (RING - 10)
        x = end - d * ramp_len / 2
        p.box("Buildings", (x, DECK_Y / 2 - 0.4, z), (run, 0.8, 12), "#5A5F6B", roll=d * slope, collide=True,
              name="Ramp")
        p.box("Buildings", (end + d * 4, DECK_Y - 0.5, zs * (RING + 8)), (8, 1.0, 28), "#5A5F6B", collide=True,
              name="RampLanding")
        a0, a1 = p.node(x - d * ramp_len / 2, z), p.node(end + d * 4, z)
        p.edges.append([a0, a1])
    # The rooftops joined by bridges and ramps in the centre.
    roofs = {}
    for bx in BLOCKS[1:5]:
        for bz in BLOCKS[1:5]:
            if (bx, bz) == (30, 90):
                continue  # the tunnel's hill
            h = 12 + ((bx * 7 + bz * 3) % 5) * 3
            sidewalk(p, bx, bz, "#3A3D46")
            glow = "glow_warm"
            ok = p.building(bx, bz, 36, 36, h, rng.choice(["#3A4A66", "#46405E", "#2F4858", "#4A4A52"]), "#22252C",
                            window="#1E2A3A", glow=glow, sign=rng.choice(["glow_pink", "glow_cyan"]), face=(0, -1),
                            name="Rooftop", high="rooftop %d %d" % (bx, bz))
            if ok:
                roofs[(bx, bz)] = h
                p.box("Details", (bx + 10, h + 2, bz + 10), (4, 3, 4), "#5A5F6B", detail=True)
    for (bx, bz), h in roofs.items():
        for nx, nz in ((bx + 60, bz), (bx, bz + 60)):
            if (nx, nz) in roofs:
                h2 = roofs[(nx, nz)]
                mx, mz = (bx + nx) / 2, (bz + nz) / 2
                y = (h + h2) / 2 + 0.6
                span = 24.0 + 1.0
                if nx != bx:
                    roll = math.degrees(math.atan2(h2 - h, span))
                    p.box("Buildings", (mx, y - 0.4, mz), (math.hypot(span, h2 - h) + 1, 0.8, 6), "#6B7080",
                          roll=roll, collide=True, name="RoofBridge")
                else:
                    pitch = -math.degrees(math.atan2(h2 - h, span))
                    p.box("Buildings", (mx, y - 0.4, mz), (6, 0.8, math.hypot(span, h2 - h) + 1), "#6B7080",
                          pitch=pitch, collide=True, name="RoofBridge")
                p.box("glow_pink", (mx, y + 0.1, mz), (0.3, 0.1, 0.3), GLOWS["glow_pink"], detail=True)
    # A parking ramp from the street up to the first roof, over the avenue south of it.
    h0 = roofs.get((-90, -90), 12) + 0.6
    run = 64.0
    pitch = -math.degrees(math.atan2(h0, run))
    p.box("Buildings", (-90, h0 / 2 - 0.4, -108 - run / 2 + 0.5), (8, 0.8, math.hypot(run, h0)), "#5A5F6B",
          pitch=pitch, collide=True, name="ParkingRamp")
    p.clear.append((-96, -180, -84, -108))
    # The tunnel through a hill on the avenue x = 0 ... the block (30, 90) is the hill.
    p.box("Buildings", (30, 7, 90), (48, 14, 48), "#2F3A2E", collide=True, name="TunnelHill")
    p.box("Buildings", (0, 6.5, 90), (16, 1.0, 48), "#2F3A2E", collide=True, name="TunnelRoof")
    for side in (-1, 1):
        p.box("Buildings", (side * 9, 3, 90), (2, 6, 48), "#4A4D55", collide=True, name="TunnelWall")
        p.box("glow_warm", (side * 7.9, 5.6, 90), (0.2, 0.2, 46), GLOWS["glow_warm"], detail=True)
    p.box("Buildings", (-20, 7, 90), (24, 14, 48), "#2F3A2E", collide=True, name="TunnelHill")
    # The train yard west: rails and wagons.
    for k in range(6):
        x = -205 + k * 5.0
        p.box("Details", (x, 0.1, 20), (0.3, 0.2, 380), "#8E929C", detail=True)
        if k % 2 == 0:
            for w in range(5):
                z = -150 + w * 70 + k * 7
                if not p.blocked(x - 2, z - 9, x + 2, z + 9):
                    p.box("Buildings", (x + 2.5, 2.2, z), (3.2, 3.6, 16), rng.choice(["#6B7080", "#3A5A7A", "#7A3A3A"]),
                          collide=True, name="Wagon")
                    p.box("glow_warm", (x + 2.5 - 1.65, 2.8, z), (0.1, 0.8, 12), GLOWS["glow_warm"], detail=True)
    # The construction site, north-east: a tower crane and half-built floors.
    cx, cz = 180, 180
    for f in range(4):
        p.box("Buildings", (cx, 3 + f * 4, cz), (24, 0.6, 24), "#8E929C", collide=True, name="Floor")
        for ox in (-11, 11):
            for oz in (-11, 11):
                p.box("Buildings", (cx + ox, 1.5 + f * 4, cz + oz), (0.8, 3.2, 0.8), "#8E929C")
    p.collider("SiteColumns", (cx, 8, cz), (24, 16, 24))
    p.box("Buildings", (cx - 20, 25, cz - 20), (2, 50, 2), "#FFC531", collide=True, name="CraneMast")
    p.box("Buildings", (cx - 20, 50, cz - 5), (1.6, 1.6, 50), "#FFC531")
    p.box("glow_pink", (cx - 20, 51.2, cz + 20), (0.6, 0.6, 0.6), "#FF4040", detail=True)
    p.high.append({"name": "construction site", "center": [cx, 15.3, cz]})
    # The night market in the south: stalls under glowing awnings along z = -180.
    for k in range(30):
        x = -110 + k * 7.5
        for side in (-1, 1):
            z = -180 + side * 4
            if p.blocked(x - 2, z - 2, x + 2, z + 2):
                continue
            p.box("Buildings", (x, 0.5, z), (3.2, 1.0, 1.8), "#6D4C41", collide=True, name="Stall")
            p.box(["glow_pink", "glow_cyan", "glow_warm"][(k + side) % 3], (x, 2.5, z), (3.6, 0.15, 2.4),
                  GLOWS[["glow_pink", "glow_cyan", "glow_warm"][(k + side) % 3]], detail=True)
    # Towers with lit windows around the edge, outside the ring.
    for k in range(14):
        a = k * 2 * math.pi / 14 + 0.2
        x, z = 192 * math.cos(a), 192 * math.sin(a)
        if abs(x) > 175 and abs(z) > 160:
            continue
        p.building(x, z, 16, 16, rng.uniform(30, 60), "#2F3A4E", "#1B1E25", window="#1E2A3A", glow="glow_warm",
                   sign="glow_cyan", name="Tower", high="tower %d" % k)
    for x, z in ((RING, RING), (-RING, RING), (RING, -RING), (-RING, -RING)):
        p.high.append({"name": "ring road", "center": [x, DECK_Y, z]})
    p.district("rooftops", 0, 0, 100)
    p.district("ring road", RING, 0, 20)
    p.district("tunnel", 0, 90, 30)
    p.district("train yard", -195, 20, 30)
    p.district("construction site", 180, 180, 35)
    p.district("night market", 0, -180, 60)
    p.edge_walls()
    p.look = {
        "sun": {"color": "#8FA3D6", "intensity": 0.55, "rotation": [40, 150, 0]},
        "ambient": "#46507A", "fog": {"color": "#141A2E", "start": 60, "end": 330, "height": 0, "density": 0.0},
        "sky": {"topColor": "#060914", "horizonColor": "#1D2542", "groundColor": "#0A0C12", "discColor": "#F0F2FF",
                "discSize": 5.0, "moon": True, "cloudCover": 0.15, "cloudColor": "#2A3048", "cloudSpeed": 2.0},
        "clear": "#0B1020", "ambience": "audio/ambience/skyline.wav", "weather": None, "lightning": None,
        "water": None,
    }
    return p


# --- the wild lands in a storm -----------------------------------------------------------------

LAKE = (-165.0, 165.0)  # the lake's centre
LAKE_Y = 12.0
DAM = (-132.0, 132.0)   # the dam's centre, between the lake and the valley below
CANYON_X = 175.0        # the canyon road runs north-south along this x
HILL_TOP = (140.0, 150.0)


def _seg_dist(x, z, a, b):
    (x0, z0), (x1, z1) = a, b
    dx, dz = x1 - x0, z1 - z0
    t = max(0.0, min(1.0, ((x - x0) * dx + (z - z0) * dz) / (dx * dx + dz * dz)))
    return math.hypot(x - x0 - t * dx, z - z0 - t * dz), t


HILL_ROAD = [(40.0, 40.0), (80.0, 60.0), (90.0, 100.0), (120.0, 110.0), (140.0, 150.0)]


def wild_height(x, z):
    """The wild lands' ground (m): flat near the centre, hills towards the edges, a hill with a
    road up it, a canyon cut between two ridges, a lake held by a dam."""
    r = max(abs(x), abs(z))
    h = max(0.0, r - 130.0) * 0.45
    h += 6 * math.sin(x * 0.031) * math.cos(z * 0.027) * min(1.0, max(0.0, (r - 110) / 40))
    # The hill the hill road climbs.
    d = math.hypot(x - HILL_TOP[0], z - HILL_TOP[1])
    h = max(h, 32.0 - d * 0.35)
    # The canyon: two ridges, the road between them at the bottom.
    if z < 60:
        off = abs(x - CANYON_X)
        if off < 14:
            h = 0.0
        elif off < 40:
            h = max(h, min(34.0, (off - 14) * 3.0))
    # The hill road: its corridor follows its own gentle profile.
    for a, b in zip(HILL_ROAD, HILL_ROAD[1:]):
        dist, t = _seg_dist(x, z, a, b)
        if dist < 9:
            i = HILL_ROAD.index(a)
            ya = road_level(i)
            yb = road_level(i + 1)
            y = ya + (yb - ya) * t
            k = dist / 9
            h = y * (1 - k) + h * k if k > 0.5 else y
    # The lake's bowl and the valley below the dam.
    dl = math.hypot(x - LAKE[0], z - LAKE[1])
    if dl < 48:
        h = min(h, 4.0 + max(0.0, dl - 40) * 1.0)
    dv, t = _seg_dist(x, z, DAM, (-60.0, 60.0))
    if dv < 22:
        h = min(h, max(0.0, (dv - 14) * 1.2))
    return max(0.0, h)


TERRAIN_CELLS = 56  # the terrain mesh is a grid of this many cells a side


def terrain_top(height, x, z):
    """The highest corner of the terrain mesh's cell around (x, z): the mesh is made of
    triangles between grid points, so a form put down there lands on it from above."""
    step = 2 * HALF / TERRAIN_CELLS
    i, j = math.floor((x + HALF) / step), math.floor((z + HALF) / step)
    return max(height(-HALF + (i + di) * step, -HALF + (j + dj) * step) for di in (0, 1) for dj in (0, 1))


def road_level(i):
    return [0.0, 6.0, 14.0, 22.0, 30.0][i]


def wildlands():
    p = Place("wildlands", 4)
    p.keep_starts_clear()
    rng = p.rng
    p.ground = False
    # A floor under the terrain, in case anything slips through its triangles.
    p.collider("Bedrock", (0, -3, 0), (2 * HALF, 2, 2 * HALF))
    # Roads: the ring of the city's edge, the canyon road, the hill road, the dam road.
    p.street([(-100, -100), (100, -100), (100, 40), (40, 40), (-100, 40), (-100, -100)], colour="#5A5048")
    p.street([(100, -100), (CANYON_X, -100), (CANYON_X, -200)], colour="#5A5048")
    p.street([(100, 40), (CANYON_X, 40), (CANYON_X, -100)], colour="#5A5048")
    p.street([(-100, 40), (-60, 60), (-118, 118)], colour="#5A5048")
    p.road_heights = {}
    ids = [p.node(x, z) for x, z in HILL_ROAD]
    for i, (a, b) in enumerate(zip(ids, ids[1:])):
        p.edges.append([a, b])
    p.hill_road = HILL_ROAD
    p.terrain = wild_height
    # The dam and its lake.
    dx, dz = DAM
    p.box("Buildings", (dx, 9, dz), (60, 18, 8), "#B9B4AA", yaw=-45.0, collide=True, name="Dam")
    p.box("Details", (dx, 18.3, dz), (60, 0.6, 9), "#8E929C", yaw=-45.0, detail=True)
    p.high.append({"name": "dam top", "center": [dx, 18.6, dz]})
    p.water_planes.append(("Lake", (LAKE[0], LAKE_Y, LAKE[1]), (100, 100), 0.0))
    # The lake's deep water: the square inside its bowl, short of the dam (the valley below the
    # dam is dry ground, lower than the lake).
    p.water.append([LAKE[0] - 30, LAKE[1] - 30, LAKE[0] + 30, LAKE[1] + 30])
    shore = [[dx, 18.6, dz]]
    for k in range(24):
        a = k * math.pi / 12
        x, z = LAKE[0] + 54 * math.cos(a), LAKE[1] + 54 * math.sin(a)
        y = terrain_top(wild_height, x, z)
        if abs(x) < HALF - 6 and abs(z) < HALF - 6 and y > LAKE_Y + 0.5:
            shore.append([round(x, 1), round(terrain_top(wild_height, x, z), 2), round(z, 1)])
    p.deep = {"surface": LAKE_Y, "areas": p.water, "shore": shore}
    # The university campus on the city's edge: brick halls round a lawn and a clock tower.
    p.box("Roads", (-30, 0.05, -40), (90, 0.1, 70), "#6FA04A", merge=False)
    for x, z, w, d in ((-65, -40, 14, 50), (5, -40, 14, 50), (-30, -70, 50, 12), (-30, -10, 36, 10)):
        p.building(x, z, w, d, 12, "#A0523A", "#5A5F6B", window="#F2E3B3", name="Hall", high="campus hall")
    if p.building(-30, -40, 8, 8, 26, "#B0643A", "#2B2F3A", window="#F2E3B3", name="ClockTower"):
        p.cyl("Buildings", (-30, 26.6, -40), 4.5, 6, "#2B2F3A", sides=4, top=0.2)
        p.box("glow_white", (-30, 22, -44.1), (3, 3, 0.2), GLOWS["glow_white"], detail=True)
        p.high.append({"name": "clock tower", "center": [-30, 26.6, -40]})
    # Houses of the city's edge.
    for k in range(14):
        x, z = -190 + (k % 7) * 22, -150 - (k // 7) * 22
        p.building(x, z, 10, 9, 6, rng.choice(SHOP_WALLS), "#D8643A", window="#6D5448", name="House")
    # The forest: pines over the south-west and the hills.
    for k in range(420):
        x, z = rng.uniform(-210, 210), rng.uniform(-210, 210)
        if abs(x) < 110 and abs(z) < 110:
            continue
        if math.hypot(x - LAKE[0], z - LAKE[1]) < 52 or abs(x - CANYON_X) < 18:
            continue
        if any(_seg_dist(x, z, a, b)[0] < 10 for a, b in zip(HILL_ROAD, HILL_ROAD[1:])):
            continue
        if _seg_dist(x, z, DAM, (-60.0, 60.0))[0] < 16:
            continue
        if any(_seg_dist(x, z, p.nodes[a], p.nodes[b])[0] < 9 for a, b in p.edges):
            continue
        p.tree(x, z, y=wild_height(x, z) - 0.3, size=rng.uniform(0.9, 1.5), leaf=rng.choice(["#2F6B3A", "#3D7A3F", "#4A8A44"]),
               pine=True)
    # Rocks on the slopes and in the canyon.
    for k in range(60):
        x, z = rng.uniform(-210, 210), rng.uniform(-210, 210)
        if abs(x) < 120 and abs(z) < 120:
            continue
        y = wild_height(x, z)
        if abs(x - CANYON_X) < 16 or math.hypot(x - LAKE[0], z - LAKE[1]) < 50:
            continue
        if any(_seg_dist(x, z, p.nodes[a], p.nodes[b])[0] < 10 for a, b in p.edges):
            continue
        s = rng.uniform(2, 5)
        p.ball("Rocks", (x, y + s * 0.3, z), s, rng.choice(["#7A7570", "#8E887F", "#6B6660"]), squash=0.7)
        p.collider("Rock", (x, y + s * 0.3, z), (s * 1.2, s * 1.0, s * 1.2))
    p.high.append({"name": "hill top", "center": [HILL_TOP[0], 32.0, HILL_TOP[1]]})
    p.high.append({"name": "canyon rim", "center": [CANYON_X + 30, wild_height(CANYON_X + 30, -50), -50]})
    p.district("campus", -30, -40, 50)
    p.district("city edge", -170, -160, 40)
    p.district("forest", -170, -40, 50)
    p.district("hill road", 90, 95, 50)
    p.district("canyon", CANYON_X, -80, 40)
    p.district("dam and lake", -150, 150, 60)
    p.edge_walls()
    p.look = {
        "sun": {"color": "#A8B4C4", "intensity": 0.55, "rotation": [55, 20, 0]},
        "ambient": "#4A5260", "fog": {"color": "#5E6874", "start": 30, "end": 240, "height": 8, "density": 0.5},
        "sky": {"topColor": "#2A323C", "horizonColor": "#5E6874", "groundColor": "#3A4038", "discColor": "#C8D0DC",
                "discSize": 0.0, "moon": False, "cloudCover": 0.95, "cloudColor": "#3E4650", "cloudSpeed": 14.0},
        "clear": "#4E5864", "ambience": "audio/ambience/wildlands.wav",
        "weather": {"kind": "rain", "rate": 900, "radius": 22, "height": 14, "wind": [3.0, 0, 1.0], "splashes": True},
        "lightning": {"minInterval": 6.0, "maxInterval": 16.0, "duration": 0.25, "flashColor": "#DDE6FF",
                      "flashIntensity": 2.5, "thunderClip": "audio/ambience/thunder.wav"},
        "water": {"shallowColor": "#5E7A7A", "deepColor": "#28404A"},
    }
    return p


BUILDERS = {"downtown": downtown, "harbour": harbour, "skyline": skyline, "wildlands": wildlands}


def build(name):
    return BUILDERS[name]()


_BUILT = {}


def built(season_index):
    """The layout of the place of season index 0..3, made once per run."""
    name = PLACES[season_index]
    if name not in _BUILT:
        _BUILT[name] = build(name)
    return _BUILT[name]


# --- the templates and tables ------------------------------------------------------------------

def _comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def _rgb(hex_colour, alpha=None):
    h = hex_colour.lstrip("#")
    c = [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)]
    return c + [alpha] if alpha is not None else c


def look_objects(p, light):
    """The sky, the glow sprites of the lamps, the weather and the lightning of a place."""
    look = p.look
    sky = dict(look["sky"])
    for k in ("topColor", "horizonColor", "groundColor", "discColor", "cloudColor"):
        sky[k] = _rgb(sky[k])
    out = [{"name": "Sky", "components": [_comp("Sky", **sky)]}]
    if p.lamps and not light and p.name in ("harbour", "skyline"):  # lit at dusk and at night
        out.append({"name": "Glows", "children": [
            {"name": "Glow", "position": [round(x, 2), round(y + 0.1, 2), round(z, 2)],
             "components": [_comp("GlowSprite", color=_rgb(c, 0.85), size=size)]}
            for x, y, z, c, size in p.lamps]})
    weather = []
    if look["weather"]:
        w = dict(look["weather"])
        if light:
            w["rate"] = w["rate"] // 2
        weather.append(_comp("WeatherEmitter", **w))
    if look["lightning"]:
        f = dict(look["lightning"])
        f["flashColor"] = _rgb(f["flashColor"])
        weather.append(_comp("LightningFlash", **f))
    if weather:
        out.append({"name": "Weather", "components": weather})
    return out


def table(p):
    return {"name": TITLES[p.name], "season": p.season, "bounds": [-HALF, -HALF, HALF, HALF], "ground": 0.0,
            "districts": p.districts, "roads": {"nodes": p.nodes, "edges": p.edges}, "high": p.high,
            "water": p.water}


def template(p, light):
    look = p.look
    model = "models/place_%s%s.glb" % (p.name, "_light" if light else "")
    fog = {"ambientColor": look["ambient"], "fog": True, "fogColor": look["fog"]["color"],
           "fogStart": look["fog"]["start"] * (0.7 if light else 1.0), "fogEnd": look["fog"]["end"] * (0.7 if light else 1.0)}
    if RENDER_LOOK:
        fog.update(fogHeight=look["fog"]["height"], fogHeightDensity=look["fog"]["density"] * 0.01)
    root_comps = [_comp("RenderSettings", **fog)]
    children = [
        {"name": "Sun", "rotation": look["sun"]["rotation"],
         # The light variant casts no shadows: the shadow pass is most of what a small device's
         # frame would spend on the place.
         "components": [_comp("Light", color=look["sun"]["color"], intensity=look["sun"]["intensity"],
                              **({"shadows": False} if light else {}))]},
        {"name": "Geometry", "template": model},
    ]
    colliders = []
    for name, centre, size, (pitch, yaw, roll) in p.colliders:
        o = {"name": name, "position": centre, "scale": size, "components": [_comp("BoxCollider")]}
        if pitch or yaw or roll:
            o["rotation"] = [round(pitch, 3), round(yaw, 3), round(roll, 3)]
        colliders.append(o)
    children.append({"name": "Colliders", "children": colliders})
    if p.water_planes:
        waters = []
        for name, c, (sx, sz), yaw in p.water_planes:
            o = {"name": name, "position": [round(v, 3) for v in c], "scale": [sx / 10.0, 1, sz / 10.0],
                 "components": [_comp("MeshRenderer", mesh="plane", color=look["water"]["deepColor"], castShadows=False)]}
            if RENDER_LOOK:
                o["components"].append(_comp("WaterSurface", shallowColor=_rgb(look["water"]["shallowColor"]),
                                             deepColor=_rgb(look["water"]["deepColor"]), waveScale=5.0,
                                             waveSpeed=0.5, reflectionTint=[0.7, 0.8, 0.9, 0.6]))
            if yaw:
                o["rotation"] = [0, yaw, 0]
            waters.append(o)
        water = {"name": "Water", "children": waters}
        if p.deep:
            water["components"] = [_comp("DeepWater", surface=p.deep["surface"], depth=1.0, penalty=300,
                                         areas=[round(v, 2) for r in p.deep["areas"] for v in r],
                                         shore=[round(v, 2) for s in p.deep["shore"] for v in s])]
        children.append(water)
    if RENDER_LOOK:
        children += look_objects(p, light)
    children.append({"name": "Ambience", "components": [
        _comp("AudioPlayer", clip=look["ambience"], loop=True, playOnEnable=True, volume=0.5, bus="ambience")]})
    return {"template": {"name": "Place_" + p.name, "components": root_comps, "children": children}}


# Where tools/places_screenshots.sh looks at each place from: (position, rotation) of the camera.
VIEWS = {
    "downtown": ([-40.0, 38.0, -110.0], [22.0, 38.0, 0.0]),
    "harbour": ([105.0, 40.0, -214.0], [14.0, -45.0, 0.0]),
    "skyline": ([-128.0, 18.0, -128.0], [10.0, 42.0, 0.0]),
    "wildlands": ([40.0, 30.0, -150.0], [14.0, -20.0, 0.0]),
}


def viewer_scene():
    """Each place (inactive) under its own view root with a camera over it; a script shows one
    at a time."""
    objects = []
    for name in PLACES:
        pos, rot = VIEWS[name]
        p = _BUILT.get(name) or build(name)
        objects.append({"name": "View_" + name, "active": False, "children": [
            {"name": "Camera", "position": pos, "rotation": rot, "tag": "MainCamera",
             "components": [_comp("Camera", fieldOfView=60, clearColor=p.look["clear"], farClip=600)]},
            {"name": "Place", "template": "templates/places/%s_full.json" % name},
        ]})
    objects.append({"name": "FPSDisplay", "components": [_comp("FPSDisplay")]})  # the frame-rate line, F2
    return {"scene": "places", "objects": objects}


def write_json(out, rel, data):
    path = os.path.join(out, "content", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.environ.get("FORMSHIFT_OUT", ROOT))
    out = parser.parse_args().out
    for name in PLACES:
        p = build(name)
        write_json(out, "tables/places/%s.json" % name, table(p))
        for light in (False, True):
            write_json(out, "templates/places/%s_%s.json" % (name, "light" if light else "full"), template(p, light))
        _BUILT[name] = p
        print("%s: %d groups, %d parts, %d colliders" % (name, len(p.parts), sum(len(v) for v in p.parts.values()),
                                                          len(p.colliders)))
    write_json(out, "scenes/places.json", viewer_scene())


if __name__ == "__main__":
    main()
