"""The height of a place's ground, read from the place's own model (content/models/
place_<place>.glb): the wild lands' ground is the triangles of its "Terrain" mesh, the other
places are flat (no terrain mesh: their ground is y = 0 and nothing is read for them).

The level builder puts what a level places onto this ground, so that a coin written at y = 0
on a hillside stands on the hill and not inside it.

The model is read as the game reads it: glTF's right-handed x is mirrored into the game's frame
(engine/model/GltfReader.cpp), and the Terrain node's translation is applied.
"""
import json
import math
import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PLACES = ["downtown", "harbour", "skyline", "wildlands"]
TERRAIN = "Terrain"
CELL = 4.0  # m: the side of the lookup's buckets


class Terrain:
    """A triangle mesh seen from above: `height(x, z)` is the highest of its triangles over
    (x, z), or None where it has none."""

    def __init__(self, triangles):
        self.cells = {}
        for tri in triangles:
            xs, zs = [p[0] for p in tri], [p[2] for p in tri]
            for i in range(math.floor(min(xs) / CELL), math.floor(max(xs) / CELL) + 1):
                for j in range(math.floor(min(zs) / CELL), math.floor(max(zs) / CELL) + 1):
                    self.cells.setdefault((i, j), []).append(tri)

    def height(self, x, z):
        best = None
        for (ax, ay, az), (bx, by, bz), (cx, cy, cz) in self.cells.get((math.floor(x / CELL), math.floor(z / CELL)), ()):
            det = (bz - cz) * (ax - cx) + (cx - bx) * (az - cz)
            if abs(det) < 1e-9:
                continue  # seen edge-on from above
            u = ((bz - cz) * (x - cx) + (cx - bx) * (z - cz)) / det
            v = ((cz - az) * (x - cx) + (ax - cx) * (z - cz)) / det
            w = 1.0 - u - v
            if min(u, v, w) < -1e-6:
                continue
            y = u * ay + v * by + w * cy
            best = y if best is None else max(best, y)
        return best


def _accessor(gltf, blob, index):
    a = gltf["accessors"][index]
    view = gltf["bufferViews"][a["bufferView"]]
    kind = {5126: "f", 5125: "I", 5123: "H", 5121: "B"}[a["componentType"]]
    width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
    stride = view.get("byteStride") or struct.calcsize(kind) * width
    start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    return [struct.unpack_from("<" + kind * width, blob, start + k * stride) for k in range(a["count"])]


def read_terrain(path):
    """The Terrain mesh of a binary glTF file in the game's frame, or None when it has none."""
    with open(path, "rb") as f:
        data = f.read()
    magic, _, _ = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67:
        raise ValueError("%s: not a binary glTF file" % os.path.relpath(path, ROOT))
    chunks, at = {}, 12
    while at + 8 <= len(data):
        size, kind = struct.unpack_from("<II", data, at)
        chunks[kind] = data[at + 8:at + 8 + size]
        at += 8 + size
    gltf = json.loads(chunks[0x4E4F534A])
    blob = chunks.get(0x004E4942, b"")
    nodes = [n for n in gltf.get("nodes", []) if n.get("name") == TERRAIN and "mesh" in n]
    if not nodes:
        return None
    node = nodes[0]
    tx, ty, tz = node.get("translation", [0.0, 0.0, 0.0])
    triangles = []
    for prim in gltf["meshes"][node["mesh"]]["primitives"]:
        pos = [(-(p[0] + tx), p[1] + ty, p[2] + tz) for p in _accessor(gltf, blob, prim["attributes"]["POSITION"])]
        idx = [i[0] for i in _accessor(gltf, blob, prim["indices"])] if "indices" in prim else list(range(len(pos)))
        triangles += [(pos[idx[k]], pos[idx[k + 1]], pos[idx[k + 2]]) for k in range(0, len(idx) - 2, 3)]
    return Terrain(triangles)


_READ = {}


def terrain_of(season_index, root=ROOT):
    """The terrain of the place of season index 0..3 (None for a flat place), read once."""
    path = os.path.join(root, "content", "models", "place_%s.glb" % PLACES[season_index])
    if path not in _READ:
        _READ[path] = read_terrain(path) if os.path.isfile(path) else None
    return _READ[path]


def ground_of_level(level, root=ROOT):
    """The ground height function (x, z) -> y of a level's place, or None for a flat place."""
    terrain = terrain_of((level - 1) // 10, root)
    return terrain.height if terrain else None
