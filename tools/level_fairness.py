#!/usr/bin/env python3
"""Checks the level files for fairness, each rule on each file:

- inside: nothing the level places (its start, route, coins, pickups, targets, enemies and
  their patrols, zones, spawners, form places) stands inside a building or a solid prop of
  its place;
- reachable: every coin, pickup and target can be reached from the start by a form the level
  offers: on foot or on wheels over the ground (a walk over a 1 m grid of the place, its
  solids grown by a form's half width), or by the flying car over water and low roofs, or
  inside a form place whose form the route takes (the toy's shed behind its vent);
- layout: no two levels share a layout (their placements, taken relative to the start and
  turned into its facing, mostly coincide);
- idle: a player who stands still never wins: the coins within reach of the start marker
  fall short of the goal. Rewards of deaths the player did not cause never reach a goal
  (the game's own rule, combat/DamageManager), so traffic and crossfire cannot win either;
- mission: the mission line names only what the level holds (forms of its route, targets
  of its kinds, drones, bombs, switch zones, the places of one form, and the right count).

    python3 tools/level_fairness.py [--levels 1-10] [FILE ...]

Exit status 0 when every checked file keeps every rule; otherwise one line a fault, naming the
file, the rule and what breaks it, and status 1.
"""
import argparse
import json
import math
import os
import re
import sys

import challenges_content
import level_files
import place_ground

ROOT = level_files.ROOT
FORM_HALF_WIDTH = 1.0      # m: the widest walking form's half width on the grid
PICKUP_REACH = 2.5         # m: a form takes a coin this near its centre
FLYING_CEILING = 30.0      # m: the flying car clears what is lower than this
LAYOUT_MATCH = 1.5         # m: two placements this near coincide
LAYOUT_SHARED = 0.6        # a layout is shared when this share of the smaller one coincides
PLACES = ["downtown", "harbour", "skyline", "wildlands"]
DECK_TOP = 1.6             # m: a box no higher than this is a deck, ramp or kerb the forms drive onto


# --- the place ---------------------------------------------------------------------------------

def _yaw_box(center, size, yaw):
    """Half extents in x and z of a box turned `yaw` degrees about y."""
    a = math.radians(yaw)
    hx = abs(math.cos(a)) * size[0] / 2 + abs(math.sin(a)) * size[2] / 2
    hz = abs(math.sin(a)) * size[0] / 2 + abs(math.cos(a)) * size[2] / 2
    return hx, hz


SLICE = 2.0                # m: a box turned off the grid is cut into upright pieces this long


def _upright_pieces(cx, cz, size, yaw, top):
    """A box turned `yaw` degrees about y as upright boxes (x, z, half x, half z, top): itself
    when it lies on the grid, else slices along its length, each in its own upright bounds, so
    that a wall turned 45 degrees (the dam) does not fill the square around it."""
    if abs(yaw / 90.0 - round(yaw / 90.0)) < 0.01:
        hx, hz = _yaw_box(None, size, yaw)
        return [(cx, cz, hx, hz, top)]
    a = math.radians(yaw)
    along_x = size[0] >= size[2]
    length = size[0] if along_x else size[2]
    n = max(1, int(math.ceil(length / SLICE)))
    piece = (length / n, size[1], size[2]) if along_x else (size[0], size[1], length / n)
    hx, hz = _yaw_box(None, piece, yaw)
    out = []
    for k in range(n):
        t = (k + 0.5) / n * length - length / 2  # along the box's long local axis
        lx, lz = (t, 0.0) if along_x else (0.0, t)
        out.append((cx + math.cos(a) * lx + math.sin(a) * lz, cz - math.sin(a) * lx + math.cos(a) * lz, hx, hz, top))
    return out


def _solids(objects, parent=((0.0, 0.0, 0.0), 0.0, (1.0, 1.0, 1.0)), out=None):
    """Every solid box collider of a scene or template object list, as (x, z, half x, half z,
    top y) in world metres (turns about y only; a tilted box counts as its upright bounds, a box
    turned off the grid as upright slices of it)."""
    out = [] if out is None else out
    (px, py, pz), pyaw, (sx, sy, sz) = parent
    for o in objects:
        p = o.get("position", [0, 0, 0])
        r = o.get("rotation", [0, 0, 0])
        s = o.get("scale", [1, 1, 1])
        a = math.radians(pyaw)
        wx = px + (math.cos(a) * p[0] * sx + math.sin(a) * p[2] * sz)
        wz = pz + (-math.sin(a) * p[0] * sx + math.cos(a) * p[2] * sz)
        wy = py + p[1] * sy
        yaw = pyaw + r[1]
        scale = (sx * s[0], sy * s[1], sz * s[2])
        for c in o.get("components", []):
            if c.get("type") != "BoxCollider" or c.get("fields", {}).get("isTrigger"):
                continue
            f = c.get("fields", {})
            size = [v * k for v, k in zip(f.get("size", [1, 1, 1]), scale)]
            cen = f.get("center", [0, 0, 0])
            b = math.radians(yaw)
            cx = wx + math.cos(b) * cen[0] * scale[0] + math.sin(b) * cen[2] * scale[2]
            cz = wz - math.sin(b) * cen[0] * scale[0] + math.cos(b) * cen[2] * scale[2]
            top = wy + cen[1] * scale[1] + size[1] / 2
            bottom = wy + cen[1] * scale[1] - size[1] / 2
            if top <= 0.3 or bottom > 2.5:
                continue  # the ground itself, or a bridge deck the forms pass under
            out += _upright_pieces(cx, cz, size, yaw, top)
        _solids(o.get("children", []), ((wx, wy, wz), yaw, scale), out)
    return out


class World:
    """What the rules know of a level's place: its solids (boxes), water rectangles, roads,
    bounds and the height of its ground (None for a flat place)."""

    def __init__(self, boxes, bounds, water=(), roads=None, ground=None):
        boxes = list(boxes)
        self.boxes = [b for b in boxes if b[4] > DECK_TOP]
        self.decks = [b for b in boxes if b[4] <= DECK_TOP]
        self.bounds = bounds
        self.water = [list(w) for w in water]
        self.roads = roads or {"nodes": [], "edges": []}
        self.ground = ground
        self._grid = None

    @staticmethod
    def for_level(level):
        """The place of the level's season when its files are there; else the city of the
        gameplay scene."""
        place = PLACES[(level - 1) // 10]
        table = os.path.join(ROOT, "content", "tables", "places", place + ".json")
        template = os.path.join(ROOT, "content", "templates", "places", place + "_full.json")
        if os.path.isfile(table) and os.path.isfile(template):
            with open(table, encoding="utf-8") as f:
                t = json.load(f)
            with open(template, encoding="utf-8") as f:
                tpl = json.load(f)["template"]
            return World(_solids([tpl]), t["bounds"], t.get("water", []), t.get("roads"),
                         place_ground.ground_of_level(level))
        with open(os.path.join(ROOT, "content", "scenes", "gameplay.json"), encoding="utf-8") as f:
            scene = json.load(f)
        root = [o for o in scene["objects"] if o.get("name") == "SceneRoot"]
        # The full city: the light one's blocks are a part of it.
        parts = [c for o in root for c in o.get("children", []) if c.get("name") != "buildings1"]
        roads = {"nodes": [[-200, 0], [200, 0], [0, -200], [0, 200]], "edges": [[0, 1], [2, 3]]}
        return World(_solids(parts), [-199, -199, 199, 199], [], roads)

    def road_segments(self):
        n = self.roads.get("nodes", [])
        return [(n[a], n[b]) for a, b in self.roads.get("edges", []) if a < len(n) and b < len(n)]

    def solid_at(self, x, z, margin=0.0):
        for bx, bz, hx, hz, top in self.boxes:
            if abs(x - bx) < hx + margin and abs(z - bz) < hz + margin:
                return (bx, bz, hx, hz, top)
        return None

    def wet(self, x, z):
        if any(abs(x - bx) < hx and abs(z - bz) < hz for bx, bz, hx, hz, _ in self.decks):
            return False
        return any(w[0] <= x <= w[2] and w[1] <= z <= w[3] for w in self.water)

    def _cells(self):
        """The walkable 1 m cells (solids grown by a form's half width, water left out)."""
        if self._grid is None:
            x0, z0, x1, z1 = self.bounds
            self.ox, self.oz = int(math.floor(x0)), int(math.floor(z0))
            self.nx, self.nz = int(math.ceil(x1)) - self.ox, int(math.ceil(z1)) - self.oz
            blocked = bytearray(self.nx * self.nz)
            for bx, bz, hx, hz, _ in self.boxes:
                for i in range(max(0, int(bx - hx - FORM_HALF_WIDTH) - self.ox),
                               min(self.nx, int(bx + hx + FORM_HALF_WIDTH) - self.ox + 2)):
                    cx = self.ox + i + 0.5
                    if abs(cx - bx) >= hx + FORM_HALF_WIDTH:
                        continue
                    for j in range(max(0, int(bz - hz - FORM_HALF_WIDTH) - self.oz),
                                   min(self.nz, int(bz + hz + FORM_HALF_WIDTH) - self.oz + 2)):
                        if abs(self.oz + j + 0.5 - bz) < hz + FORM_HALF_WIDTH:
                            blocked[i * self.nz + j] = 1
            for w in self.water:
                for i in range(max(0, int(w[0]) - self.ox), min(self.nx, int(w[2]) - self.ox + 1)):
                    for j in range(max(0, int(w[1]) - self.oz), min(self.nz, int(w[3]) - self.oz + 1)):
                        x, z = self.ox + i + 0.5, self.oz + j + 0.5
                        # A bridge's deck carries the forms over the water.
                        if not any(abs(x - bx) < hx and abs(z - bz) < hz for bx, bz, hx, hz, _ in self.decks):
                            blocked[i * self.nz + j] = 1
            self._grid = blocked
        return self._grid

    def reach_from(self, x, z, extra=()):
        """The cells reached on the ground from (x, z); `extra`: more solids (x, z, hx, hz)."""
        blocked = bytearray(self._cells())
        for bx, bz, hx, hz in extra:
            for i in range(max(0, int(bx - hx - FORM_HALF_WIDTH) - self.ox),
                           min(self.nx, int(bx + hx + FORM_HALF_WIDTH) - self.ox + 2)):
                for j in range(max(0, int(bz - hz - FORM_HALF_WIDTH) - self.oz),
                               min(self.nz, int(bz + hz + FORM_HALF_WIDTH) - self.oz + 2)):
                    if abs(self.ox + i + 0.5 - bx) < hx + FORM_HALF_WIDTH and abs(self.oz + j + 0.5 - bz) < hz + FORM_HALF_WIDTH:
                        blocked[i * self.nz + j] = 1
        seen = bytearray(self.nx * self.nz)
        si, sj = int(math.floor(x)) - self.ox, int(math.floor(z)) - self.oz
        if not (0 <= si < self.nx and 0 <= sj < self.nz):
            return seen
        stack = [si * self.nz + sj]
        seen[stack[0]] = 1
        while stack:
            k = stack.pop()
            i, j = divmod(k, self.nz)
            for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                a, b = i + di, j + dj
                if 0 <= a < self.nx and 0 <= b < self.nz:
                    n = a * self.nz + b
                    if not seen[n] and not blocked[n]:
                        seen[n] = 1
                        stack.append(n)
        return seen

    def reached(self, seen, x, z, radius):
        """Whether a reached cell lies within `radius` of (x, z)."""
        r = int(math.ceil(radius))
        ci, cj = int(math.floor(x)) - self.ox, int(math.floor(z)) - self.oz
        for i in range(ci - r, ci + r + 1):
            for j in range(cj - r, cj + r + 1):
                if 0 <= i < self.nx and 0 <= j < self.nz and seen[i * self.nz + j]:
                    if math.hypot(self.ox + i + 0.5 - x, self.oz + j + 0.5 - z) <= radius:
                        return True
        return False


# --- the rules ---------------------------------------------------------------------------------

def _placed(data):
    """(what, x, z) of everything the level places."""
    out = [("start", data["start"]["position"])]
    out += [("route[%d]" % i, leg["to"]) for i, leg in enumerate(data["route"])]
    out += [("coins[%d]" % i, p) for i, p in enumerate(data["coins"])]
    for key in ("pickups", "targets", "enemies", "extras", "spawners", "bombzones", "switchzones", "places"):
        for i, e in enumerate(data[key]):
            out.append(("%s[%d]" % (key, i), e["at"]))
            out += [("%s[%d].patrol[%d]" % (key, i, k), p) for k, p in enumerate(e.get("patrol", []))]
    return out


def check_inside(data, world):
    faults = []
    # What the level places stands where the game puts it: on the ground of a hilly place.
    for what, p in _placed(level_files.grounded(data, world.ground)):
        hit = world.solid_at(p[0], p[2], 0.3 if what.startswith(("coins", "pickups")) else 0.0)
        if hit and p[1] < hit[4]:
            faults.append("inside: %s at (%.1f, %.1f) lies inside a solid at (%.1f, %.1f)" % (what, p[0], p[2], hit[0], hit[1]))
    return faults


def _place_boxes(data):
    """The form places' pockets, from the gate to the back wall (the river's with its channel):
    the ground rule walks round them; what lies inside is for the place's own form
    (in_own_place)."""
    out = []
    for p in data["places"]:
        _, width, depth = challenges_content.KINDS[p["kind"]][:3]
        near = -6.0 if p["kind"] == "river" else 0.0  # the river's channel lies before its gate
        a = math.radians(p["facing"])
        mid = (near + depth) / 2
        hx, hz = _yaw_box(None, (width + 1.0, 0, depth - near + 1.0), p["facing"])
        out.append((p["at"][0] + math.sin(a) * mid, p["at"][2] + math.cos(a) * mid, hx, hz))
    return out


def in_own_place(data, p):
    """Whether point p lies inside a form place whose form the level's route takes: a coin in
    the vent's shed is the toy's to fetch when a leg of the route is played as the toy."""
    forms = {leg["form"] for leg in data["route"]}
    for place in data["places"]:
        passes, width, depth = challenges_content.KINDS[place["kind"]][:3]
        if not forms & set(passes):
            continue
        # Into the place's own frame: the gate at local z = 0, the pocket toward +z.
        a = math.radians(place["facing"])
        dx, dz = p[0] - place["at"][0], p[2] - place["at"][2]
        lx, lz = math.cos(a) * dx - math.sin(a) * dz, math.sin(a) * dx + math.cos(a) * dz
        if abs(lx) <= width / 2 and 0.0 <= lz <= depth:
            return True
    return False


def check_reachable(data, world):
    faults = []
    sx, _, sz = data["start"]["position"]
    seen = world.reach_from(sx, sz, _place_boxes(data))
    items = [("coins[%d]" % i, p, PICKUP_REACH) for i, p in enumerate(data["coins"])]
    items += [("pickups[%d]" % i, e["at"], PICKUP_REACH) for i, e in enumerate(data["pickups"])]
    items += [("targets[%d]" % i, e["at"], 6.0) for i, e in enumerate(data["targets"])]
    for what, p, radius in items:
        if world.reached(seen, p[0], p[2], radius) or in_own_place(data, p):
            continue
        hit = world.solid_at(p[0], p[2])
        if (world.wet(p[0], p[2]) or (hit and hit[4] < FLYING_CEILING and p[1] >= hit[4])) and p[1] < FLYING_CEILING:
            continue  # over water or on a low roof: the flying car gets there
        faults.append("reachable: %s at (%.1f, %.1f) cannot be reached from the start by any form" % (what, p[0], p[2]))
    return faults


def layout_points(data):
    """The level's placements relative to its start, turned into the start's facing."""
    sx, _, sz = data["start"]["position"]
    a = math.radians(-data["start"]["facing"])
    pts = [p for p in data["coins"]] + [e["at"] for k in ("pickups", "targets", "enemies", "extras") for e in data[k]]
    out = []
    for p in pts:
        dx, dz = p[0] - sx, p[2] - sz
        out.append((math.cos(a) * dx + math.sin(a) * dz, -math.sin(a) * dx + math.cos(a) * dz))
    return out


def shared_layout(a, b):
    if not a or not b:
        return False
    small, big = (a, b) if len(a) <= len(b) else (b, a)
    same = sum(1 for p in small if any(math.hypot(p[0] - q[0], p[1] - q[1]) <= LAYOUT_MATCH for q in big))
    return same >= LAYOUT_SHARED * len(small)


def check_idle(data, world=None):
    if data["goal"]["kind"] != "coins":
        return []  # targets fall only to the player
    sx, _, sz = data["start"]["position"]
    near = sum(1 for p in data["coins"] if math.hypot(p[0] - sx, p[2] - sz) <= PICKUP_REACH + 1.0)
    if near * level_files.COIN_VALUE >= data["goal"]["count"]:
        return ["idle: %d coins lie at the start marker, enough for the goal of %d without moving"
                % (near, data["goal"]["count"])]
    return []


FORM_WORDS = [("auto-rickshaw", "rickshaw"), ("rickshaw", "rickshaw"), ("flying car", "flyingcar"), ("tank", "tank"),
              ("toy", "toy"), ("animal", "animal"), ("car", "car"), ("robot", "robot")]
NUMBERS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8, "nine": 9, "ten": 10}
THINGS = [  # words of the mission line, what the level must hold for them
    (r"fuel tanks?", lambda d: any(t["kind"] == "fueltank" for t in d["targets"])),
    (r"radar( dish(es)?)?", lambda d: any(t["kind"] == "radar" for t in d["targets"])),
    (r"generators?", lambda d: any(t["kind"] == "generator" for t in d["targets"])),
    (r"drones?|drone pads?", lambda d: bool(d["spawners"])),
    (r"bombs?|bombardment", lambda d: bool(d["bombzones"])),
    (r"switch zones?", lambda d: bool(d["switchzones"])),
    (r"heavy walkers?|walkers?", lambda d: bool(d["extras"])),
    (r"soldiers?", lambda d: any(e["kind"] == "soldier" for e in d["enemies"])),
    (r"enemy robots?|combat robots?", lambda d: any(e["kind"] == "robot" for e in d["enemies"])),
    (r"barricades?", lambda d: any(p["kind"] == "barricade" for p in d["places"])),
    (r"rivers?", lambda d: any(p["kind"] == "river" for p in d["places"])),
    (r"vents?", lambda d: any(p["kind"] == "vent" for p in d["places"])),
    (r"alleys?", lambda d: any(p["kind"] == "alley" for p in d["places"])),
    (r"toll roads?", lambda d: any(p["kind"] == "road" for p in d["places"])),
    (r"coins?", lambda d: bool(d["coins"])),
    (r"health( packs?)?", lambda d: any(p["kind"] == "health" for p in d["pickups"]) or "health" in d["powerups"]),
]


def level_forms(data, start_form):
    return {start_form} | {leg["form"] for leg in data["route"]}


def check_mission(data, start_form):
    faults = []
    line = data["mission"].lower()
    for pattern, holds in THINGS:
        m = re.search(r"\b(%s)\b" % pattern, line)
        if m and not holds(data):
            faults.append("mission: the line names \"%s\", which the level does not hold" % m.group(1))
        if m:
            line = line[:m.start()] + " " * (m.end() - m.start()) + line[m.end():]
    forms = level_forms(data, start_form)
    for word, form in FORM_WORDS:
        m = re.search(r"\b%s\b" % re.escape(word), line)
        if m:
            if form not in forms:
                faults.append("mission: the line names the %s, which the level's route does not use" % word)
            line = line[:m.start()] + " " * (m.end() - m.start()) + line[m.end():]
    if data["goal"]["kind"] == "targets":
        m = re.search(r"\b(%s|\d+)\b" % "|".join(NUMBERS), data["mission"].lower())
        if m:
            n = NUMBERS.get(m.group(1)) or int(m.group(1))
            if n != data["goal"]["count"]:
                faults.append("mission: the line says %d, the goal is %d targets" % (n, data["goal"]["count"]))
    return faults


START_FORMS = ["tank", "animal", "car", "robot", "animal", "flyingcar", "car", "flyingcar", "robot", "flyingcar",
               "animal", "flyingcar", "car", "animal", "flyingcar", "robot", "animal", "flyingcar", "car", "flyingcar",
               "car", "robot", "animal", "car", "robot", "flyingcar", "animal", "flyingcar", "car", "flyingcar",
               "robot", "flyingcar", "animal", "robot", "flyingcar", "car", "robot", "flyingcar", "animal", "flyingcar"]


def start_form(level):
    """The form a level starts in: the level code's table (level/LevelRules.cpp)."""
    path = os.path.join(ROOT, "level", "LevelRules.cpp")
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        body = text[text.index("kSlots[kLevelCount] = {"):]
        names = re.findall(r"\b(Robot|Animal|Car|FlyingCar|Toy|Tank|Rikshaw|Rickshaw)\b", body[:body.index("};")])
        return names[level - 1].lower().replace("rikshaw", "rickshaw")
    except (OSError, ValueError, IndexError):
        return START_FORMS[level - 1]


def check_files(files, world_of):
    """Faults of the (path, level, data) files; `world_of(level)` gives a level's World."""
    faults = []
    for path, level, data in files:
        rel = os.path.relpath(path, ROOT)
        world = world_of(level)
        for rule in (check_inside, check_reachable, check_idle):
            faults += ["%s: %s" % (rel, f) for f in rule(data, world)]
        faults += ["%s: %s" % (rel, f) for f in check_mission(data, start_form(level))]
    layouts = [(os.path.relpath(p, ROOT), layout_points(d)) for p, _, d in files]
    for i in range(len(layouts)):
        for j in range(i + 1, len(layouts)):
            if shared_layout(layouts[i][1], layouts[j][1]):
                faults.append("%s: layout: it shares its layout with %s" % (layouts[j][0], layouts[i][0]))
    return faults


def main():
    parser = argparse.ArgumentParser(description="Checks the level files for fairness.")
    parser.add_argument("--levels", default="1-40", help="levels of content/levels to check, as 1-10,12")
    parser.add_argument("--proven", action="store_true",
                        help="check every level whose file says it is proven (instead of --levels)")
    parser.add_argument("files", nargs="*", help="level files to check instead (their world: their level's place)")
    args = parser.parse_args()
    files = []
    try:
        if args.files:
            for p in args.files:
                with open(p, encoding="utf-8") as f:
                    level = json.load(f).get("level", 1)
                files.append((os.path.abspath(p), level, level_files.read(p)))
        else:
            levels = level_files.numbers(args.levels)
            if args.proven:
                levels = [l for l in range(1, level_files.LEVELS + 1)
                          if level_files.read(level_files.path_of(l), l).get("proven")]
            for level in levels:
                files.append((level_files.path_of(level), level, level_files.read(level_files.path_of(level), level)))
    except (level_files.LevelFileError, OSError, ValueError) as e:
        print(e)
        return 1
    worlds = {}
    faults = check_files(files, lambda level: worlds.setdefault(level, World.for_level(level)))
    for f in faults:
        print(f)
    if not faults:
        print("%d level files keep every rule" % len(files))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
