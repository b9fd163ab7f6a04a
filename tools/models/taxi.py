"""A traffic taxi: a short round hatchback in taxi yellow with a chequered band and a roof sign.
Its paint is white like every traffic car's; the game paints taxis yellow.

    blender --background --python tools/models/taxi.py [-- OUT.glb]

Faces -Y; 3.9 m long, 1.8 wide, 1.75 tall with the sign; wheels 0.42 m in radius, 2.4 m
apart, 1.6 across.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402
import traffic  # noqa: E402

tb.reset_scene()
L, W = 3.9, 1.8
P = "#FFFFFF"
paint = [
    tb.box("Lower", (W, L, 0.6), (0, 0, 0.72), P, bevel=0.2, segments=3),
    tb.box("Cabin", (W - 0.2, 2.3, 0.56), (0, 0.2, 1.22), P, bevel=0.24, segments=3),
]
checks = []
for side, x in (("L", 1), ("R", -1)):
    for k in range(8):
        checks.append(tb.box("Check.%s%d" % (side, k), (0.03, 0.22, 0.1), (x * (W / 2 + 0.005), -1.5 + 0.44 * k, 0.86),
                             "robot_dark", bevel=0, segments=1))
trim = [
    traffic.tilted("Windscreen", (W - 0.4, 0.06, 0.46), (0, -0.93, 1.2), "glass", -38),
    traffic.tilted("RearScreen", (W - 0.4, 0.06, 0.44), (0, 1.33, 1.22), "glass", 20),
    tb.box("Sign", (0.7, 0.3, 0.2), (0, 0.15, 1.6), "sun_yellow", bevel=0.06, segments=2),
    tb.box("SignFace", (0.5, 0.32, 0.08), (0, 0.15, 1.6), "robot_dark", bevel=0.01, segments=1),
] + checks + traffic.side_windows(W / 2 - 0.1, 0.2, 1.24, 1.9, 0.36) + traffic.lamps(L, W, 0.84) \
    + traffic.bumpers(L, W, 0.48)
traffic.traffic_car("taxi", L, W, paint, trim, wheel_base=2.4, track=1.6)
