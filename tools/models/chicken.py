"""The chicken pet: a round white hen with a red comb and wattle, a yellow beak and legs,
and wings that flap. One skinned mesh on seven bones (Hips, Head, Tail, Wing.L/R, Leg.L/R);
clips idle (pecking) and run (flapping).

    blender --background --python tools/models/chicken.py [-- OUT.glb]
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("ChickenToy")
def make():
    """The parts, each following one bone (built twice: full, then the far version)."""
    parts = []

    def part(bone, obj):
        tb.weight_to(obj, bone)
        parts.append(obj)

    # 0.62 m to the comb, faces -Y, feet at z = 0.
    part("Hips", tb.sphere("Body", 0.22, (0, 0.02, 0.3), "chalk", scale=(0.9, 1.15, 0.95), segments=18, rings=10))
    part("Head", tb.sphere("Head", 0.12, (0, -0.17, 0.48), "chalk", segments=16, rings=10))
    for i, (y, z, r) in enumerate(((-0.22, 0.6, 0.035), (-0.17, 0.62, 0.04), (-0.12, 0.6, 0.033))):
        part("Head", tb.sphere("Comb%d" % i, r, (0, y, z), "car_red", segments=10, rings=6))
    part("Head", tb.cone("Beak", 0.035, 0.09, (0, -0.31, 0.47), "sun_yellow", rotation=(math.radians(90), 0, 0), vertices=8))
    part("Head", tb.sphere("Wattle", 0.026, (0, -0.27, 0.41), "car_red", scale=(0.8, 0.8, 1.3), segments=8, rings=6))
    for side, x in (("L", 0.055), ("R", -0.055)):
        part("Head", tb.sphere("Eye." + side, 0.022, (x, -0.27, 0.51), "eye", segments=8, rings=6))
    for i, (x, a) in enumerate(((0.0, -25), (0.05, -10), (-0.05, -10))):
        part("Tail", tb.sphere("Feather%d" % i, 0.06, (x, 0.25, 0.42), "chalk", scale=(0.5, 0.8, 1.5), segments=10, rings=6))
    for side, s in (("L", 1), ("R", -1)):
        part("Wing." + side, tb.sphere("Wing." + side, 0.13, (0.19 * s, 0.04, 0.31), "chalk", scale=(0.35, 1.0, 0.7),
                                       segments=12, rings=8))
        part("Leg." + side, tb.cylinder("Leg." + side, 0.018, 0.14, (0.07 * s, 0, 0.09), "sun_yellow", vertices=8, bevel=0.005))
        part("Leg." + side, tb.box("Foot." + side, (0.07, 0.1, 0.025), (0.07 * s, -0.03, 0.015), "sun_yellow", bevel=0.01))
    return parts


body = tb.join("ChickenBody", make(), mat)
coarse = tb.coarse_build("ChickenBody", make, mat)
arm = tb.armature([
    ("Hips", (0, 0.02, 0.18), (0, 0.02, 0.38), None),
    ("Head", (0, -0.14, 0.4), (0, -0.14, 0.6), "Hips"),
    ("Tail", (0, 0.2, 0.34), (0, 0.2, 0.5), "Hips"),
    ("Wing.L", (0.17, 0.0, 0.38), (0.17, 0.0, 0.22), "Hips"),
    ("Wing.R", (-0.17, 0.0, 0.38), (-0.17, 0.0, 0.22), "Hips"),
    ("Leg.L", (0.07, 0, 0.17), (0.07, 0, 0.01), "Hips"),
    ("Leg.R", (-0.07, 0, 0.17), (-0.07, 0, 0.01), "Hips"),
])
tb.bind((body, coarse), arm)

# Idle: two pecks and a look round. Wings hang (Y turns them out from the body).
idle = bpy.data.actions.new("idle")
tb.key_bones(arm, idle, {
    1: {"Head": (0, 0, 0), "Tail": (0, 0, 0), "Wing.L": (0, 0, 0), "Wing.R": (0, 0, 0)},
    10: {"Head": (45, 0, 0), "Tail": (-10, 0, 0)},
    16: {"Head": (0, 0, 0), "Tail": (0, 0, 0)},
    22: {"Head": (45, 0, 0)},
    28: {"Head": (0, 0, 0)},
    40: {"Head": (0, 30, 0), "Wing.L": (0, 0, 25), "Wing.R": (0, 0, -25)},
    46: {"Wing.L": (0, 0, 0), "Wing.R": (0, 0, 0)},
    52: {"Head": (0, -30, 0)},
    61: {"Head": (0, 0, 0), "Tail": (0, 0, 0), "Wing.L": (0, 0, 0), "Wing.R": (0, 0, 0)},
})
tb.push_action(arm, idle, loop=True)

run = bpy.data.actions.new("run")
flap_up = {"Wing.L": (0, 0, 70), "Wing.R": (0, 0, -70)}
flap_down = {"Wing.L": (0, 0, 10), "Wing.R": (0, 0, -10)}
tb.key_bones(arm, run, {
    1: dict(flap_down, **{"Leg.L": (-40, 0, 0), "Leg.R": (40, 0, 0), "Hips": (12, 0, 0), "Head": (-10, 0, 0)}),
    6: dict(flap_up),
    11: dict(flap_down, **{"Leg.L": (40, 0, 0), "Leg.R": (-40, 0, 0), "Hips": (12, 0, 0), "Head": (-10, 0, 0)}),
    16: dict(flap_up),
    21: dict(flap_down, **{"Leg.L": (-40, 0, 0), "Leg.R": (40, 0, 0), "Hips": (12, 0, 0), "Head": (-10, 0, 0)}),
})
tb.key_bone_locations(arm, run, {1: {"Hips": (0, 0, 0)}, 6: {"Hips": (0, 0.04, 0)}, 11: {"Hips": (0, 0, 0)},
                                 16: {"Hips": (0, 0.04, 0)}, 21: {"Hips": (0, 0, 0)}})
tb.push_action(arm, run, loop=True, events=tb.footsteps(0.0, 0.333))

tb.export("chicken", animations=True)
