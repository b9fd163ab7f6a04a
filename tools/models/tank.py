"""The tank form: a chunky toy tank on two track belts. Named parts for the game: the hull and
turret wear the colour scheme (painted white here), the two belts carry a scrolling link
texture, six road wheels under the belts spin with the vehicle's wheels, a sprocket and an
idler turn in each belt's ends, and the barrel hangs from the turret.

    blender --background --python tools/models/tank.py [-- OUT.glb]

Faces -Y; 4.4 m long without the barrel, 3.0 wide; belts at x = +-1.3, road wheels 0.45 m
from the ground at y = -1.6, 0, 1.6 (the vehicle's six wheel mounts).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("TankToy", roughness=0.5)

PAINT = "#FFFFFF"  # the parts that wear the colour scheme: the game's skin gives their colour
TRACK_X, WHEEL_Z = 1.3, 0.45
BELT_LENGTH, BELT_RADIUS = 3.5, 0.46

# Hull: a lower tub between the belts, a deck that covers them as mudguards, a sloped nose.
hull = tb.join("Hull", [
    tb.box("Tub", (2.0, 4.0, 0.7), (0, 0, 0.72), PAINT, bevel=0.14, segments=2),
    tb.box("Deck", (2.96, 4.36, 0.2), (0, 0.02, 1.1), PAINT, bevel=0.08, segments=2),
    tb.box("Glacis", (2.0, 0.9, 0.3), (0, -1.82, 1.02), PAINT, bevel=0.1, segments=2,
           rotation=(math.radians(-24), 0, 0)),
    tb.box("EngineDeck", (1.8, 1.1, 0.16), (0, 1.5, 1.25), PAINT, bevel=0.06, segments=1),
], mat, uv_size=4.4)  # the skin once over the hull
tb.coarse_copy(hull, 0.35)

# What keeps its own colours on the hull: lamps, exhausts, grilles.
detail = []
for side, x in (("L", 1), ("R", -1)):
    detail.append(tb.sphere("Lamp." + side, 0.13, (x * 0.75, -2.12, 1.06), "sun_yellow", scale=(1, 0.6, 0.8),
                            segments=8, rings=4))
    detail.append(tb.cylinder("Exhaust." + side, 0.09, 0.34, (x * 0.62, 2.2, 1.02), "robot_dark",
                              rotation=(math.radians(90), 0, 0), vertices=12, bevel=0.02, segments=1))
detail.append(tb.box("Grille", (1.2, 0.7, 0.05), (0, 1.5, 1.34), "robot_dark", bevel=0.02, segments=1))
detail.append(tb.box("Towbar", (0.9, 0.12, 0.16), (0, 2.05, 0.62), "hub", bevel=0.04, segments=1))
tb.join("HullDetail", detail, mat)

# Belts: the link texture scrolls along them (one period of links every 0.9 m).
def link(x, y):
    # 8 across, 32 along: four links a period, each a dark pad with a raised grouser bar.
    if y % 8 in (0, 1):
        return "#4A4E58"
    return "#2B2F3A" if 1 <= x <= 6 else "#26282E"


tread_mat = tb.textured_material("Tread", tb.pattern_texture("TreadLinks", 8, 32, link))
for side, x in (("L", TRACK_X), ("R", -TRACK_X)):
    tb.tread_belt("Tread" + side, BELT_LENGTH, BELT_RADIUS, 0.52, 0.1, 0.9, (x, 0, 0), tread_mat)

# The sprocket ahead and the idler behind in each belt's ends: one shared mesh, turned by the
# game while the tank drives.
ends = tb.wheels([("%s%s" % (end, side), (x, y, BELT_RADIUS)) for side, x in (("L", TRACK_X), ("R", -TRACK_X))
                  for end, y in (("Sprocket", -BELT_LENGTH / 2), ("Idler", BELT_LENGTH / 2))],
                 0.34, 0.42, mat, "EndWheel", parts=lambda r, w: tb.light_wheel_parts(r, w, tyre="robot_dark"))

# Road wheels, front to back on each side (the game's left is +X here).
tb.wheels([("Wheel%s%d" % (side, i), (x, y, WHEEL_Z))
           for side, x in (("L", TRACK_X), ("R", -TRACK_X)) for i, y in enumerate((-1.6, 0.0, 1.6))],
          0.34, 0.4, mat, "RoadWheel", parts=lambda r, w: tb.light_wheel_parts(r, w, tyre="robot_dark"))

# Turret, turning about its own centre; the barrel and the hatch ride on it.
turret = tb.join("Turret", [
    tb.cylinder("Ring", 0.92, 0.5, (0, 0.2, 1.45), PAINT, vertices=18, bevel=0.14, segments=2),
    tb.box("Mantlet", (1.0, 0.5, 0.42), (0, -0.72, 1.45), PAINT, bevel=0.12, segments=2),
    tb.box("Bustle", (1.2, 0.5, 0.36), (0, 1.0, 1.44), PAINT, bevel=0.1, segments=2),
], mat, uv_size=2.4)
tb.pivot_at(turret, (0, 0.2, 1.2))
tb.coarse_copy(turret, 0.35)
turret_detail = tb.join("TurretDetail", [
    tb.cylinder("Hatch", 0.3, 0.12, (0.3, 0.45, 1.74), "robot_dark", vertices=12, bevel=0.04, segments=1),
    tb.cylinder("Cupola", 0.18, 0.16, (-0.35, 0.3, 1.76), "hub", vertices=12, bevel=0.04, segments=1),
    tb.box("Periscope", (0.22, 0.06, 0.08), (-0.35, 0.18, 1.82), "visor_cyan", bevel=0.02, segments=1),
    tb.cylinder("Antenna", 0.02, 0.9, (0.55, 1.05, 2.05), "robot_dark", vertices=6, bevel=0),
    tb.sphere("AntennaTip", 0.05, (0.55, 1.05, 2.52), "sun_yellow", segments=6, rings=4),
    tb.box("Star", (0.02, 0.34, 0.2), (0.93, 0.25, 1.47), "sun_yellow", bevel=0.01, segments=1),
    tb.box("Star.R", (0.02, 0.34, 0.2), (-0.93, 0.25, 1.47), "sun_yellow", bevel=0.01, segments=1),
], mat)
tb.pivot_at(turret_detail, (0, 0.2, 1.2), parent=turret)
barrel = tb.join("Barrel", [
    tb.cylinder("Tube", 0.11, 1.9, (0, -1.9, 1.47), "robot_dark", rotation=(math.radians(90), 0, 0), vertices=12,
                bevel=0.03, segments=1),
    tb.cylinder("Collar", 0.17, 0.22, (0, -1.05, 1.47), "hub", rotation=(math.radians(90), 0, 0), vertices=12,
                bevel=0.04, segments=1),
    tb.cylinder("Muzzle", 0.17, 0.28, (0, -2.78, 1.47), "robot_dark", rotation=(math.radians(90), 0, 0),
                vertices=12, bevel=0.05, segments=1),
    tb.cylinder("Band", 0.125, 0.1, (0, -2.45, 1.47), "sun_yellow", rotation=(math.radians(90), 0, 0), vertices=12,
                bevel=0.02, segments=1),
], mat)
tb.pivot_at(barrel, (0, -0.95, 1.47), parent=turret)

tb.export("tank")
