"""A building set piece: a two-storey corner shop in spring's walls and roof, with big
windows, a door, an awning and a chimney; static, with a mesh collider for its walls.

    blender --background --python tools/models/building.py [-- OUT.glb]
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("BuildingToy", roughness=0.7)

W, D, H = 8.0, 6.0, 6.4  # width (x), depth (y), wall height (m); faces -Y
parts = [
    tb.box("Walls", (W, D, H), (0, 0, H / 2), "wall_cream", bevel=0.25, segments=3),
    tb.box("Plinth", (W + 0.3, D + 0.3, 0.5), (0, 0, 0.25), "robot_dark", bevel=0.1),
    tb.box("Cornice", (W + 0.5, D + 0.5, 0.35), (0, 0, H), "chalk", bevel=0.12),
    tb.box("Chimney", (0.7, 0.7, 1.6), (2.4, 1.2, H + 2.0), "roof_clay", bevel=0.1),
]
# A hipped roof: a box squeezed at the top.
bpy.ops.mesh.primitive_cube_add(size=1, location=(0, 0, H + 1.35))
roof = bpy.context.active_object
roof.name = "Roof"
roof.scale = (W + 1.0, D + 1.0, 2.4)
bpy.ops.object.transform_apply(scale=True)
for v in roof.data.vertices:
    if v.co.z > 0:
        v.co.x *= 0.55
        v.co.y *= 0.08
parts.append(tb._finish(roof, "roof_clay", 0.12, 2, 0, True))

# Windows: two rows on the front, one row on each side; frames in chalk.
for floor, z in ((0, 1.9), (1, 4.7)):
    for x in (-2.6, 0.0, 2.6):
        if floor == 0 and x == 0.0:
            continue  # the door
        parts.append(tb.box("Frame", (1.5, 0.16, 1.7), (x, -D / 2 - 0.02, z), "chalk", bevel=0.05))
        parts.append(tb.box("Pane", (1.2, 0.2, 1.4), (x, -D / 2 - 0.04, z), "glass", bevel=0.03))
    for y in (-1.4, 1.4):
        for sx in (-1, 1):
            parts.append(tb.box("SideFrame", (0.16, 1.5, 1.7), (sx * (W / 2 + 0.02), y, z), "chalk", bevel=0.05))
            parts.append(tb.box("SidePane", (0.2, 1.2, 1.4), (sx * (W / 2 + 0.04), y, z), "glass", bevel=0.03))
parts.append(tb.box("Door", (1.3, 0.2, 2.3), (0, -D / 2 - 0.04, 1.4), "door_wood", bevel=0.05))
parts.append(tb.sphere("Knob", 0.07, (0.45, -D / 2 - 0.16, 1.4), "sun_yellow", segments=8, rings=6))
parts.append(tb.box("Awning", (3.4, 1.2, 0.16), (0, -D / 2 - 0.6, 3.1), "car_red", bevel=0.06, rotation=(math.radians(-12), 0, 0)))
for x in (-2.8, 2.8):
    parts.append(tb.box("Planter", (1.4, 0.5, 0.5), (x, -D / 2 - 0.4, 0.25), "roof_clay", bevel=0.08))
    parts.append(tb.sphere("Bush", 0.5, (x, -D / 2 - 0.4, 0.75), "leaf_green", scale=(1.3, 0.6, 0.8), segments=10, rings=6))

shop = tb.join("Shop", parts, mat)
shop["collider"] = "mesh"
tb.export("building")
