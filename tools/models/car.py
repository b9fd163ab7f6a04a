"""The car form: a chunky toy hatchback with oversized wheels, one static body mesh and four
wheel nodes the vehicle kit can spin and steer, and a convex hull for its body.

    blender --background --python tools/models/car.py [-- OUT.glb]
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("CarToy", roughness=0.4)

# Faces -Y; 3.4 m long, 1.8 wide; wheels 0.7 across.
parts = [
    tb.box("Chassis", (1.7, 3.3, 0.5), (0, 0, 0.62), "car_red", bevel=0.16, segments=3),
    tb.box("Cabin", (1.5, 1.7, 0.6), (0, 0.25, 1.12), "car_red", bevel=0.2, segments=3),
    tb.box("Windscreen", (1.36, 0.08, 0.44), (0, -0.62, 1.13), "glass", bevel=0.03, rotation=(math.radians(-28), 0, 0)),
    tb.box("RearWindow", (1.3, 0.08, 0.4), (0, 1.1, 1.13), "glass", bevel=0.03, rotation=(math.radians(22), 0, 0)),
    tb.box("BumperFront", (1.76, 0.22, 0.22), (0, -1.66, 0.45), "hub", bevel=0.08),
    tb.box("BumperRear", (1.76, 0.22, 0.22), (0, 1.66, 0.45), "hub", bevel=0.08),
    tb.box("Stripe", (0.36, 3.34, 0.04), (0, 0, 0.88), "chalk", bevel=0.015),
]
for side, x in (("L", 0.76), ("R", -0.76)):
    parts.append(tb.box("Window." + side, (0.06, 1.2, 0.36), (x, 0.3, 1.14), "glass", bevel=0.02))
    parts.append(tb.sphere("Lamp." + side, 0.13, (x * 0.78, -1.62, 0.7), "sun_yellow", scale=(1, 0.5, 0.8), segments=12, rings=6))
    parts.append(tb.box("Tail." + side, (0.3, 0.06, 0.14), (x * 0.8, 1.67, 0.72), "car_red", bevel=0.02))
body = tb.join("CarBody", parts, mat)
body["collider"] = "convex"

# Wheels: separate objects (their own nodes) so that the game turns them.
wheel_mesh = None
for name, x, y in (("WheelFL", 0.86, -1.1), ("WheelFR", -0.86, -1.1), ("WheelRL", 0.86, 1.1), ("WheelRR", -0.86, 1.1)):
    tyre = tb.cylinder("Tyre", 0.35, 0.3, (0, 0, 0), "tyre", rotation=(0, math.radians(90), 0), vertices=20, bevel=0.08, segments=3)
    hub = tb.cylinder("Hub", 0.2, 0.32, (0, 0, 0), "hub", rotation=(0, math.radians(90), 0), vertices=12, bevel=0.03)
    cap = tb.cylinder("Cap", 0.08, 0.34, (0, 0, 0), "sun_yellow", rotation=(0, math.radians(90), 0), vertices=10, bevel=0.02)
    wheel = tb.join(name, [tyre, hub, cap], mat)
    if wheel_mesh is None:
        wheel_mesh = wheel.data
        wheel_mesh.name = "Wheel"
    else:
        old = wheel.data
        wheel.data = wheel_mesh  # one mesh for the four: one instanced draw in the game
        bpy.data.meshes.remove(old)
    wheel.location = (x, y, 0.35)

tb.export("car")
