#!/usr/bin/env python3
"""Draws each level's top-down map from its level file, so a designer sees a level without
playing it: the place's buildings and roads, the start marker and its facing, the route, coins,
pickups, enemies and their patrols, targets, form places and zones.

    python3 tools/level_maps.py [--out DIR] [LEVEL ...]     (default: all 40, into docs/levels/)

North (+z) is up, east (+x) to the right; 2 px a metre around the level's own extent.
"""
import argparse
import math
import os
import struct
import sys
import zlib

import level_files

ROOT = level_files.ROOT
COLOURS = {
    "ground": (236, 239, 241), "building": (144, 164, 174), "road": (97, 97, 97), "water": (129, 212, 250),
    "route": (0, 137, 123), "coin": (255, 193, 7), "token": (171, 71, 188), "health": (229, 57, 53),
    "soldier": (183, 28, 28), "robot": (74, 20, 140), "walker": (33, 33, 33), "patrol": (239, 154, 154),
    "target": (255, 87, 34), "place": (46, 125, 50), "switch": (30, 136, 229), "bomb": (255, 235, 59),
    "drones": (255, 82, 82), "start": (0, 0, 0),
}


class Canvas:
    """An RGB raster in world metres: `scale` pixels a metre, (x0, z1) at the top left."""

    def __init__(self, x0, z0, x1, z1, scale):
        self.x0, self.z1, self.scale = x0, z1, scale
        self.w = max(1, int((x1 - x0) * scale))
        self.h = max(1, int((z1 - z0) * scale))
        self.px = bytearray(bytes(COLOURS["ground"]) * (self.w * self.h))

    def to_px(self, x, z):
        return int((x - self.x0) * self.scale), int((self.z1 - z) * self.scale)

    def dot(self, i, j, colour):
        if 0 <= i < self.w and 0 <= j < self.h:
            k = (j * self.w + i) * 3
            self.px[k:k + 3] = bytes(colour)

    def rect(self, x, z, sx, sz, colour):
        i0, j0 = self.to_px(x - sx / 2, z + sz / 2)
        i1, j1 = self.to_px(x + sx / 2, z - sz / 2)
        for j in range(max(0, j0), min(self.h, j1 + 1)):
            for i in range(max(0, i0), min(self.w, i1 + 1)):
                self.dot(i, j, colour)

    def disc(self, x, z, r_px, colour):
        ci, cj = self.to_px(x, z)
        for j in range(cj - r_px, cj + r_px + 1):
            for i in range(ci - r_px, ci + r_px + 1):
                if (i - ci) ** 2 + (j - cj) ** 2 <= r_px * r_px:
                    self.dot(i, j, colour)

    def line(self, a, b, colour, width=1):
        (ai, aj), (bi, bj) = self.to_px(*a), self.to_px(*b)
        n = max(abs(bi - ai), abs(bj - aj), 1)
        for k in range(n + 1):
            i, j = ai + (bi - ai) * k // n, aj + (bj - aj) * k // n
            for dj in range(-(width // 2), width - width // 2):
                for di in range(-(width // 2), width - width // 2):
                    self.dot(i + di, j + dj, colour)

    def png(self):
        rows = b"".join(b"\x00" + bytes(self.px[j * self.w * 3:(j + 1) * self.w * 3]) for j in range(self.h))

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def extent(data, margin=25.0):
    pts = [data["start"]["position"]] + [leg["to"] for leg in data["route"]] + data["coins"]
    for key in ("pickups", "targets", "places", "enemies", "extras", "spawners", "bombzones", "switchzones"):
        for e in data[key]:
            pts.append(e["at"])
            pts += e.get("patrol", [])
    xs, zs = [p[0] for p in pts], [p[2] for p in pts]
    return min(xs) - margin, min(zs) - margin, max(xs) + margin, max(zs) + margin


def draw(data, world, scale=2.0):
    """The map of one checked level file; `world` is what level_fairness.World knows of its
    place (buildings and roads), or None."""
    x0, z0, x1, z1 = extent(data)
    c = Canvas(x0, z0, x1, z1, scale)
    if world:
        for (ax, az), (bx, bz) in world.road_segments():
            c.line((ax, az), (bx, bz), COLOURS["road"], width=max(1, int(8 * scale)))
        for b in world.water:
            c.rect((b[0] + b[2]) / 2, (b[1] + b[3]) / 2, b[2] - b[0], b[3] - b[1], COLOURS["water"])
        for (bx, bz, hx, hz, _top) in world.boxes:
            c.rect(bx, bz, 2 * hx, 2 * hz, COLOURS["building"])
    for p in data["places"]:
        c.rect(p["at"][0], p["at"][2], 12, 12, COLOURS["place"])
    for z in data["bombzones"]:
        c.rect(z["at"][0], z["at"][2], 19.5, 19.5, COLOURS["bomb"])
    for s in data["spawners"]:
        c.disc(s["at"][0], s["at"][2], int(4.5 * scale), COLOURS["drones"])
    for z in data["switchzones"]:
        c.rect(z["at"][0], z["at"][2], 8, 3, COLOURS["switch"])
    route = [data["start"]["position"]] + [leg["to"] for leg in data["route"]]
    for a, b in zip(route, route[1:]):
        c.line((a[0], a[2]), (b[0], b[2]), COLOURS["route"], width=3)
    for e in data["enemies"] + data["extras"]:
        pts = e.get("patrol", [])
        for a, b in zip(pts, pts[1:] + pts[:1]):
            c.line((a[0], a[2]), (b[0], b[2]), COLOURS["patrol"])
    for p in data["coins"]:
        c.disc(p[0], p[2], 2, COLOURS["coin"])
    for p in data["pickups"]:
        c.disc(p["at"][0], p["at"][2], 3, COLOURS[p["kind"]])
    for e in data["enemies"]:
        c.disc(e["at"][0], e["at"][2], 4, COLOURS[e["kind"]])
    for e in data["extras"]:
        c.disc(e["at"][0], e["at"][2], 5, COLOURS["walker"])
    for t in data["targets"]:
        c.disc(t["at"][0], t["at"][2], 6, COLOURS["target"])
    sx, _, sz = data["start"]["position"]
    a = math.radians(data["start"]["facing"])
    c.disc(sx, sz, 5, COLOURS["start"])
    c.line((sx, sz), (sx + 10 * math.sin(a), sz + 10 * math.cos(a)), COLOURS["start"], width=3)
    return c.png()


def main():
    import level_fairness
    parser = argparse.ArgumentParser(description="Draws the levels' top-down maps.")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "levels"))
    parser.add_argument("levels", nargs="*", type=int)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for level in args.levels or range(1, level_files.LEVELS + 1):
        data = level_files.read(level_files.path_of(level), level)
        world = level_fairness.World.for_level(level)
        with open(os.path.join(args.out, "map%02d.png" % level), "wb") as f:
            f.write(draw(data, world))
    print("wrote %d maps to %s" % (len(args.levels or range(1, 41)), os.path.relpath(args.out)))


if __name__ == "__main__":
    sys.exit(main())
