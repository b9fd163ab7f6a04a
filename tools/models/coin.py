"""The coin: a thick gold disc with a raised rim and a star on both faces, so that it reads as
a coin at 20 m; it spins about its upright axis in the game.

    blender --background --python tools/models/coin.py [-- OUT.glb]
"""
import math
import os
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("CoinToy", roughness=0.3, emission="#3A2A00")

R, T = 0.35, 0.14  # radius and thickness (m); the coin stands up, faces along Y
disc = tb.cylinder("Disc", R * 0.88, T * 0.8, (0, 0, R), "gold", rotation=(math.radians(90), 0, 0), vertices=32, bevel=0.02)
rim = tb.cylinder("Rim", R, T, (0, 0, R), "gold_deep", rotation=(math.radians(90), 0, 0), vertices=32, bevel=0.045, segments=3)
# The rim is a ring: cut its middle out so the face shows.
bpy.context.view_layer.objects.active = rim
bool_cut = rim.modifiers.new("Hole", "BOOLEAN")
hole = tb.cylinder("Hole", R * 0.86, T * 2, (0, 0, R), "gold", rotation=(math.radians(90), 0, 0), vertices=32, bevel=0)
bool_cut.object = hole
bool_cut.operation = "DIFFERENCE"
bpy.context.view_layer.objects.active = rim
bpy.ops.object.modifier_apply(modifier=bool_cut.name)
bpy.data.objects.remove(hole)
tb.paint(rim, "gold_deep")


def star(name, y):
    """A five-pointed star plate, extruded and bevelled, standing on the face at depth y."""
    bm = bmesh.new()
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = R * 0.55 if i % 2 == 0 else R * 0.23
        pts.append(bm.verts.new((r * math.cos(a), 0, R + r * math.sin(a))))
    face = bm.faces.new(pts)
    ext = bmesh.ops.extrude_face_region(bm, geom=[face])
    moved = [g for g in ext["geom"] if isinstance(g, bmesh.types.BMVert)]
    bmesh.ops.translate(bm, verts=moved, vec=(0, 0.035 if y > 0 else -0.035, 0))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(obj)
    obj.location = (0, y, 0)
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    mod = obj.modifiers.new("Bevel", "BEVEL")
    mod.width = 0.008
    mod.segments = 2
    bpy.ops.object.modifier_apply(modifier=mod.name)
    bpy.ops.object.shade_smooth()
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(40)
    tb.paint(obj, "gold_deep")
    return obj


coin = tb.join("Coin", [disc, rim, star("StarFront", -T * 0.4), star("StarBack", T * 0.4)], mat)
tb.export("coin")
