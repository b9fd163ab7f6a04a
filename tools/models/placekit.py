"""Builds a place's model from its layout (tools/places.py): each group of parts one mesh of
one material, so that the game draws a place in a few dozen calls. Run inside Blender by the
tools/models/place_<place>.py scripts.

The layout is in game metres (x right, y up, z ahead); Blender's frame is x mirrored, z up and
-y ahead, so a game point (x, y, z) is Blender's (-x, -z, y).
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import places  # noqa: E402
import toybox as tb  # noqa: E402


def _b(p):
    return (-p[0], -p[2], p[1])


# The faces of a box by the side they face (corner order of places.box_corners).
FACES = {"-z": (0, 3, 2, 1), "+z": (4, 5, 6, 7), "-y": (0, 1, 5, 4), "+y": (2, 3, 7, 6), "+x": (1, 2, 6, 5),
         "-x": (3, 0, 4, 7)}


def _outward(face, centre):
    """Turns a face of a convex part to face away from the part's centre."""
    face.normal_update()
    if face.normal.dot(face.calc_center_median() - centre) < 0:
        face.normal_flip()


def _box(bm, col, layer, corners, only=None):
    """A box, or only its face `only` ("+y", "-z", ...) for a flat mark or a window pane."""
    keep = FACES[only] if only else range(8)
    v = {i: bm.verts.new(_b(corners[i])) for i in keep}
    centre = Vector(_b(tuple(sum(c[k] for c in corners) / 8 for k in range(3))))
    for side, q in FACES.items():
        if only and side != only:
            continue
        _outward(bm.faces.new([v[i] for i in q]), centre)
    for x in v.values():
        x[layer] = col


def _cyl(bm, col, layer, part, light=False):
    cx, cy, cz = part["c"]
    h, n = part["h"], part["sides"]
    if light:
        n = max(4, n // 2)  # the light variant's trunks, pines and posts have half the sides
    centre = Vector(_b((cx, cy, cz)))
    bottom, top = [], []
    for k in range(n):
        a = 2 * math.pi * k / n
        bottom.append(bm.verts.new(_b((cx + part["r"] * math.cos(a), cy - h / 2, cz + part["r"] * math.sin(a)))))
    if part["r2"] > 0.01:
        for k in range(n):
            a = 2 * math.pi * k / n
            top.append(bm.verts.new(_b((cx + part["r2"] * math.cos(a), cy + h / 2, cz + part["r2"] * math.sin(a)))))
        for k in range(n):
            _outward(bm.faces.new([bottom[k], bottom[(k + 1) % n], top[(k + 1) % n], top[k]]), centre)
        _outward(bm.faces.new(list(reversed(top))), centre)
    else:
        apex = bm.verts.new(_b((cx, cy + h / 2, cz)))
        top = [apex]
        for k in range(n):
            _outward(bm.faces.new([bottom[k], bottom[(k + 1) % n], apex]), centre)
    _outward(bm.faces.new(bottom), centre)
    for x in bottom + top:
        x[layer] = col


def _ball(bm, col, layer, part):
    made = bmesh.ops.create_icosphere(bm, subdivisions=1, radius=part["r"])
    cx, cy, cz = part["c"]
    for v in made["verts"]:
        gx, gy, gz = -v.co.x, v.co.z * part["sq"], -v.co.y
        v.co = _b((cx + gx, cy + gy, cz + gz))
        v[layer] = col


def _mesh(name, parts, material, light):
    bm = bmesh.new()
    layer = bm.verts.layers.float_color.new("Col")
    for part in parts:
        # The light variant keeps the glow (a few draws, and the night's light) but no details.
        if light and part["detail"] and not name.startswith("glow_"):
            continue
        col = tb.linear(part["col"])
        if part["kind"] == "box":
            _box(bm, col, layer, places.box_corners(part["c"], part["s"], part["pitch"], part["yaw"], part["roll"]),
                 part.get("face"))
        elif part["kind"] == "cyl":
            _cyl(bm, col, layer, part, light)
        else:
            _ball(bm, col, layer, part)
    if not bm.faces:
        bm.free()
        return None
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    me.materials.append(material)
    me.color_attributes.active_color = me.color_attributes["Col"]
    return obj


def _terrain(height, material, roads):
    """A grid over the whole place, coloured by height and slope, roads painted on it; it is
    its own mesh collider."""
    n = places.TERRAIN_CELLS
    step = 2 * places.HALF / n
    bm = bmesh.new()
    layer = bm.verts.layers.float_color.new("Col")
    verts = []
    for j in range(n + 1):
        row = []
        for i in range(n + 1):
            x, z = -places.HALF + i * step, -places.HALF + j * step
            y = height(x, z)
            slope = abs(height(x + 2, z) - height(x - 2, z)) + abs(height(x, z + 2) - height(x, z - 2))
            on_road = any(places._seg_dist(x, z, a, b)[0] < 6 for a, b in roads)
            colour = "#6B5E4E" if on_road else ("#7A7570" if slope > 5 else ("#4F7A3A" if y < 18 else "#6E7A4E"))
            v = bm.verts.new(_b((x, y, z)))
            v[layer] = tb.linear(colour)
            row.append(v)
        verts.append(row)
    for j in range(n):
        for i in range(n):
            bm.faces.new([verts[j][i], verts[j][i + 1], verts[j + 1][i + 1], verts[j + 1][i]])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    for f in bm.faces:
        if f.normal.z < 0:
            f.normal_flip()
    me = bpy.data.meshes.new("Terrain")
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new("Terrain", me)
    bpy.context.scene.collection.objects.link(obj)
    me.materials.append(material)
    me.color_attributes.active_color = me.color_attributes["Col"]
    obj["collider"] = "mesh"
    return obj


def build(name, light=False):
    tb.reset_scene()
    place = places.build(name)
    material = tb.toy_material("Place", roughness=0.8)
    glows = {g: tb.toy_material(g, roughness=0.6, emission=c) for g, c in places.GLOWS.items()}
    for group in sorted(place.parts):
        kind = group.split("_")[0] if not group.startswith("glow_") else "_".join(group.split("_")[:2])
        _mesh(group, place.parts[group], glows.get(kind, material), light)
    if place.terrain:
        roads = [(place.nodes[a], place.nodes[b]) for a, b in place.edges]
        _terrain(place.terrain, material, roads)
    tb.export("place_%s%s" % (name, "_light" if light else ""))
