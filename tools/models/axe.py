"""The thrower's axe: a wooden haft with a grip wrap and a steel head with a bright edge,
one static mesh. The grip (where the hand holds it) is the origin; the haft runs up +Z and
the blade points along -X, so in the game the blade leads along the axe's +x.

    blender --background --python tools/models/axe.py [-- OUT.glb]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("AxeToy", roughness=0.45)

parts = [
    tb.cylinder("Haft", 0.035, 0.78, (0, 0, 0.22), "door_wood", vertices=12, bevel=0.012),
    tb.cylinder("Grip", 0.045, 0.2, (0, 0, 0.0), "robot_dark", vertices=12, bevel=0.015),
    tb.sphere("Pommel", 0.05, (0, 0, -0.16), "gold_deep", segments=12, rings=6),
    tb.box("Head", (0.16, 0.09, 0.16), (0, 0, 0.55), "hub", bevel=0.025),
    tb.box("Blade", (0.2, 0.05, 0.3), (-0.16, 0, 0.55), "hub", bevel=0.02),
    tb.box("Edge", (0.05, 0.055, 0.32), (-0.27, 0, 0.55), "visor_cyan", bevel=0.018),
    tb.box("Back", (0.09, 0.07, 0.1), (0.11, 0, 0.55), "robot_dark", bevel=0.02),
    tb.cylinder("Band", 0.045, 0.05, (0, 0, 0.44), "sun_yellow", vertices=12, bevel=0.01),
]
axe = tb.join("Axe", parts, mat)
tb.export("axe")
