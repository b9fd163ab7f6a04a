"""The car form: a chunky toy hatchback on oversized wheels under round mudguards, one static
body mesh with a convex hull for its body, and four wheel nodes the vehicle kit spins and
steers. Its paint (chassis, cabin, mudguards) is white and laid on the skin's part of the
texture, so the colour scheme the player picks gives its colour; the file's own texture gives
the factory red.

    blender --background --python tools/models/car.py [-- OUT.glb]

Faces -Y; 4.0 m long, 1.76 wide (2.26 over the mudguards), 1.6 tall; wheels 0.9 across at
x = +-0.95, y = +-1.3, the car form's four wheel mounts.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.skin_material("CarToy", "car_red", roughness=0.4)

WHEEL_X, WHEEL_Y, WHEEL_R = 0.95, 1.3, 0.45


def make():
    """The body's parts (built twice: full, then the far version)."""
    parts = [
        tb.box("Chassis", (1.76, 4.0, 0.56), (0, 0, 0.74), tb.PAINT, bevel=0.18, segments=3),
        tb.box("Cabin", (1.56, 2.0, 0.62), (0, 0.3, 1.28), tb.PAINT, bevel=0.22, segments=3),
        tb.box("Windscreen", (1.4, 0.08, 0.46), (0, -0.73, 1.29), "glass", bevel=0.03,
               rotation=(math.radians(-28), 0, 0)),
        tb.box("RearWindow", (1.34, 0.08, 0.42), (0, 1.3, 1.29), "glass", bevel=0.03, rotation=(math.radians(22), 0, 0)),
        tb.box("BumperFront", (1.84, 0.24, 0.24), (0, -2.0, 0.5), "hub", bevel=0.08),
        tb.box("BumperRear", (1.84, 0.24, 0.24), (0, 2.0, 0.5), "hub", bevel=0.08),
        tb.box("Stripe", (0.36, 4.04, 0.04), (0, 0, 1.03), "chalk", bevel=0.015),
        tb.box("Grille", (0.8, 0.06, 0.14), (0, -2.01, 0.78), "robot_dark", bevel=0.03),
    ]
    for side, x in (("L", 1), ("R", -1)):
        parts.append(tb.box("Window." + side, (0.06, 1.4, 0.4), (x * 0.79, 0.35, 1.3), "glass", bevel=0.02))
        parts.append(tb.sphere("Lamp." + side, 0.15, (x * 0.6, -1.97, 0.82), "sun_yellow", scale=(1, 0.5, 0.8),
                               segments=12, rings=6))
        parts.append(tb.box("Tail." + side, (0.34, 0.06, 0.16), (x * 0.62, 2.01, 0.86), "car_red", bevel=0.02))
        for end, y in (("F", -WHEEL_Y), ("R", WHEEL_Y)):
            parts.append(tb.box("Guard%s.%s" % (end, side), (0.36, 1.08, 0.2), (x * WHEEL_X, y, 1.0), tb.PAINT,
                                bevel=0.09, segments=2))
    return parts


body = tb.skin_uvs(tb.join("CarBody", make(), mat, uv_size=4.0))
body["collider"] = "convex"
tb.skin_uvs(tb.coarse_build("CarBody", make, mat))

# Wheels: their own nodes (one shared mesh) so that the game turns them.
for w in tb.wheels([(name, (x * WHEEL_X, y * WHEEL_Y, WHEEL_R)) for name, x, y in
                    (("WheelFL", 1, -1), ("WheelFR", -1, -1), ("WheelRL", 1, 1), ("WheelRR", -1, 1))],
                   WHEEL_R, 0.34, mat, "Wheel", vertices=16)[:1]:
    tb.skin_uvs(w)

tb.export("car")
