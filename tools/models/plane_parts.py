"""The aircraft of the air battle, shared by fighter.py and raider.py: a chunky toy jet,
7.4 m long and 7.6 m across the wings, one static mesh in one livery and its coarse copy.
Faces -Y in Blender (+z in the game); the origin is the middle of the fuselage.
"""
import math

import toybox as tb


def build(name, body, accent, dark, wing_sweep=0.0, twin_fins=False):
    tb.reset_scene()
    mat = tb.toy_material(name + "Toy", roughness=0.42)
    rx = (math.radians(90), 0, 0)
    parts = [
        tb.cylinder("Fuselage", 0.78, 5.6, (0, 0.2, 0), body, rotation=rx, vertices=18, bevel=0.2, segments=3),
        tb.sphere("Nose", 0.8, (0, -2.7, 0), body, scale=(1, 1.5, 1), segments=18, rings=9),
        tb.sphere("NoseTip", 0.3, (0, -3.75, 0), accent, scale=(1, 1.2, 1), segments=12, rings=6),
        tb.sphere("Canopy", 0.62, (0, -1.3, 0.62), "glass", scale=(0.9, 1.9, 0.75), segments=16, rings=8),
        tb.cylinder("Nozzle", 0.6, 0.7, (0, 3.1, 0), dark, rotation=rx, vertices=16, bevel=0.12, segments=2),
        tb.cylinder("Flame", 0.36, 0.2, (0, 3.5, 0), "#FF8A3D", rotation=rx, vertices=12, bevel=0.05),
        tb.box("Spine", (0.34, 3.8, 0.22), (0, 0.9, 0.78), accent, bevel=0.08),
    ]
    for side, s in (("L", 1), ("R", -1)):
        sweep = math.radians(wing_sweep) * s
        parts += [
            tb.box("Wing." + side, (3.3, 1.9, 0.28), (s * 2.2, 0.3, -0.15), body, bevel=0.12,
                   rotation=(0, 0, sweep)),
            tb.box("WingTip." + side, (0.5, 1.7, 0.36), (s * 3.85, 0.3 + abs(math.sin(sweep)) * 1.6, -0.15), accent,
                   bevel=0.14),
            tb.box("Tailplane." + side, (1.5, 1.0, 0.2), (s * 1.2, 2.7, 0.0), body, bevel=0.08),
            tb.cylinder("Intake." + side, 0.34, 1.6, (s * 0.85, -0.6, -0.25), dark, rotation=rx, vertices=12,
                        bevel=0.08),
            tb.cylinder("Pod." + side, 0.2, 1.3, (s * 2.6, -0.2, -0.45), dark, rotation=rx, vertices=10, bevel=0.06),
        ]
        if twin_fins:
            parts.append(tb.box("Fin." + side, (0.22, 1.4, 1.4), (s * 0.6, 2.6, 0.9), accent, bevel=0.08,
                                rotation=(math.radians(-18), math.radians(s * 14), 0)))
    if not twin_fins:
        parts.append(tb.box("Fin", (0.26, 1.6, 1.7), (0, 2.55, 1.0), accent, bevel=0.1,
                            rotation=(math.radians(-20), 0, 0)))
    plane = tb.join(name, parts, mat)
    tb.coarse_copy(plane, 0.35)
    tb.export(name)
