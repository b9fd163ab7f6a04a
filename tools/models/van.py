"""A traffic van: a tall one-box minibus with a long row of windows, in any colour of the
traffic, big enough to tell from the cars at 30 m.

    blender --background --python tools/models/van.py [-- OUT.glb]

Faces -Y; 4.8 m long, 2.0 wide, 2.3 tall; wheels 0.45 m in radius, 3.2 m apart, 1.8 across.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402
import traffic  # noqa: E402

tb.reset_scene()
L, W = 4.8, 2.0
P = "#FFFFFF"
paint = [
    tb.box("Box", (W, L - 0.5, 1.7), (0, 0.25, 1.3), P, bevel=0.22, segments=3),
    tb.box("Nose", (W - 0.04, 0.9, 0.7), (0, -L / 2 + 0.45, 0.82), P, bevel=0.22, segments=3),
]
trim = [
    traffic.tilted("Windscreen", (W - 0.3, 0.06, 0.7), (0, -L / 2 + 0.46, 1.6), "glass", -8),
    tb.box("Band", (W + 0.02, L - 0.6, 0.1), (0, 0.28, 0.9), "chalk", bevel=0.03, segments=1),
    tb.box("RoofRack", (W - 0.5, 2.6, 0.08), (0, 0.6, 2.2), "robot_dark", bevel=0.03, segments=1),
    tb.box("Grille", (1.0, 0.05, 0.2), (0, -L / 2 - 0.01, 0.72), "robot_dark", bevel=0.02, segments=1),
    tb.box("BackWindow", (W - 0.5, 0.05, 0.5), (0, L / 2 + 0.01, 1.6), "glass", bevel=0.02, segments=1),
] + traffic.side_windows(W / 2 + 0.005, 0.45, 1.6, 3.3, 0.5, pillars=3) + traffic.lamps(L, W, 0.8) \
    + traffic.bumpers(L, W, 0.46)
traffic.traffic_car("van", L, W, paint, trim, wheel_base=3.2, track=1.8, wheel_radius=0.45)
