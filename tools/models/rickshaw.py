"""The auto-rickshaw form: a three-wheeled toy taxi, a yellow tub under a dark canopy, one
steered wheel ahead and two behind, a handlebar with a bulb horn.

    blender --background --python tools/models/rickshaw.py [-- OUT.glb]

Faces -Y; 3.1 m long, 1.4 wide, 2.0 tall; wheels 0.4 m in radius, the front one at y = -1.6,
the rear ones at x = +-0.7, y = 0.9 (the vehicle's three wheel mounts).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("RickshawToy", roughness=0.45)

body = tb.join("RickshawBody", [
    tb.box("Tub", (1.1, 2.2, 0.42), (0, 0.3, 0.56), "sun_yellow", bevel=0.14, segments=2),
    tb.box("Cabin", (1.38, 1.75, 0.5), (0, 0.45, 0.98), "sun_yellow", bevel=0.16, segments=3),
    tb.box("Stripe", (1.4, 1.6, 0.08), (0, 0.45, 0.84), "leaf_green", bevel=0.03),
    tb.box("Cowl", (0.78, 0.62, 0.95), (0, -1.05, 0.92), "sun_yellow", bevel=0.24, segments=3),
    tb.box("Mudguard", (0.36, 0.7, 0.1), (0, -1.62, 0.9), "sun_yellow", bevel=0.04, rotation=(math.radians(-10), 0, 0)),
    tb.sphere("Headlamp", 0.13, (0, -1.38, 1.2), "visor_cyan", scale=(1, 0.6, 1), segments=12, rings=6),
    tb.box("Windscreen", (0.98, 0.06, 0.5), (0, -0.86, 1.6), "glass", bevel=0.03, rotation=(math.radians(-12), 0, 0)),
    tb.box("Roof", (1.5, 2.1, 0.16), (0, 0.3, 1.93), "robot_dark", bevel=0.07, segments=2),
    tb.box("BackWall", (1.4, 0.1, 0.8), (0, 1.32, 1.5), "robot_dark", bevel=0.04),
    tb.box("Bench", (1.16, 0.5, 0.2), (0, 0.78, 1.27), "car_red", bevel=0.08),
    tb.box("Backrest", (1.16, 0.14, 0.44), (0, 1.16, 1.5), "car_red", bevel=0.06),
    tb.box("Seat", (0.46, 0.4, 0.14), (0, -0.28, 1.27), "robot_dark", bevel=0.05),
    tb.box("Plate", (0.4, 0.04, 0.14), (0, 1.42, 0.6), "chalk", bevel=0.015),
] + [p for side, x in (("L", 1), ("R", -1)) for p in (
    tb.cylinder("Post." + side, 0.04, 0.7, (x * 0.68, -0.72, 1.5), "robot_dark", vertices=8, bevel=0),
    tb.cylinder("Fork." + side, 0.035, 0.62, (x * 0.13, -1.5, 0.68), "hub", vertices=8, bevel=0,
                rotation=(math.radians(12), 0, 0)),
    tb.box("Fender." + side, (0.34, 0.86, 0.1), (x * 0.7, 0.9, 0.86), "sun_yellow", bevel=0.04),
    tb.box("Tail." + side, (0.14, 0.05, 0.1), (x * 0.52, 1.42, 0.74), "car_red", bevel=0.02),
)], mat)
tb.coarse_copy(body, 0.35)

# The handlebar (the driver's) and the bulb horn on its right grip (the game's right is -X).
bar = tb.join("Handlebar", [
    tb.cylinder("Bar", 0.03, 0.72, (0, -0.78, 1.34), "robot_dark", rotation=(0, math.radians(90), 0), vertices=8,
                bevel=0),
    tb.cylinder("Stem", 0.035, 0.2, (0, -0.8, 1.24), "robot_dark", vertices=8, bevel=0),
] + [tb.cylinder("Grip." + s, 0.045, 0.14, (x * 0.33, -0.78, 1.34), "tyre", rotation=(0, math.radians(90), 0),
                 vertices=8, bevel=0.01, segments=1) for s, x in (("L", 1), ("R", -1))], mat)
tb.pivot_at(bar, (0, -0.8, 1.24))
tb.bpy.ops.mesh.primitive_cone_add(vertices=10, radius1=0.07, radius2=0.015, depth=0.2, location=(-0.22, -0.9, 1.42),
                                   rotation=(math.radians(90), 0, 0))
bell = tb.bpy.context.active_object
tb.bpy.ops.object.shade_smooth()
tb.paint(bell, "sun_yellow")
horn = tb.join("Horn", [bell, tb.sphere("Bulb", 0.06, (-0.22, -0.76, 1.42), "car_red", segments=10, rings=6)], mat)
tb.pivot_at(horn, (-0.22, -0.84, 1.42), parent=bar)

tb.wheels([("WheelF", (0, -1.6, 0.4)), ("WheelRL", (0.7, 0.9, 0.4)), ("WheelRR", (-0.7, 0.9, 0.4))],
          0.4, 0.22, mat, "RickshawWheel", vertices=16)

tb.export("rickshaw")
