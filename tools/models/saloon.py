"""A traffic saloon: a long low three-box car with a roomy cabin, in any colour of the traffic.

    blender --background --python tools/models/saloon.py [-- OUT.glb]

Faces -Y; 4.2 m long, 1.9 wide, 1.5 tall; wheels 0.42 m in radius, 2.6 m apart, 1.7 across.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402
import traffic  # noqa: E402

tb.reset_scene()
L, W = 4.2, 1.9
P = "#FFFFFF"
paint = [
    tb.box("Lower", (W, L, 0.55), (0, 0, 0.7), P, bevel=0.16, segments=3),
    tb.box("Cabin", (W - 0.22, 2.1, 0.55), (0, 0.1, 1.2), P, bevel=0.2, segments=3),
]
trim = [
    traffic.tilted("Windscreen", (W - 0.4, 0.06, 0.46), (0, -0.95, 1.2), "glass", -35),
    traffic.tilted("RearScreen", (W - 0.45, 0.06, 0.42), (0, 1.15, 1.2), "glass", 30),
    tb.box("Grille", (0.9, 0.05, 0.18), (0, -L / 2 - 0.01, 0.66), "robot_dark", bevel=0.02, segments=1),
] + traffic.side_windows(W / 2 - 0.1, 0.1, 1.22, 1.7, 0.36) + traffic.lamps(L, W, 0.82) + traffic.bumpers(L, W, 0.48)
traffic.traffic_car("saloon", L, W, paint, trim, wheel_base=2.6, track=1.7)
