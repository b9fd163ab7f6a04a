"""The toy form: a round wind-up toy with a big head, a party hat, mitten hands and a
wind-up key on its back that turns while it stands and runs. One skinned mesh on the
robot's 11 bones and a Key bone; clips idle and run. Its white shell takes the body
skin's colour in the game.

    blender --background --python tools/models/toy.py [-- OUT.glb]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import humanoid as hu  # noqa: E402
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("ToyToy", roughness=0.45)
def make():
    """The parts, each following one bone (built twice: full, then the far version)."""
    parts = []

    def part(bone, obj):
        tb.weight_to(obj, bone)
        parts.append(obj)

    # 1.65 m to the hat's bobble, faces -Y, feet at z = 0.
    part("Hips", tb.cylinder("Waist", 0.3, 0.16, (0, 0, 0.52), "robot_dark", vertices=18, bevel=0.05))
    part("Spine", tb.sphere("Body", 0.42, (0, 0, 0.8), "chalk", scale=(1.0, 0.9, 0.95), segments=22, rings=12))
    part("Spine", tb.cylinder("Dial", 0.12, 0.05, (0, -0.37, 0.82), "visor_cyan", rotation=(math.radians(90), 0, 0),
                              vertices=16, bevel=0.015))
    part("Spine", tb.sphere("Button", 0.04, (0, -0.39, 0.64), "car_red", segments=10, rings=6))
    part("Head", tb.box("Head", (0.52, 0.46, 0.42), (0, 0, 1.32), "chalk", bevel=0.14, segments=3))
    for side, x in (("L", 0.12), ("R", -0.12)):
        part("Head", tb.sphere("Eye." + side, 0.07, (x, -0.22, 1.36), "eye", scale=(1, 0.6, 1.2), segments=12, rings=8))
        part("Head", tb.sphere("Glint." + side, 0.022, (x + 0.02, -0.262, 1.4), "chalk", segments=8, rings=4))
        part("Head", tb.sphere("Cheek." + side, 0.05, (x * 1.6, -0.215, 1.24), "piggy_pink", scale=(1, 0.4, 0.7), segments=10, rings=6))
    part("Head", tb.box("Smile", (0.12, 0.03, 0.03), (0, -0.232, 1.22), "eye", bevel=0.012))
    part("Head", tb.cone("Hat", 0.19, 0.3, (0, 0, 1.66), "car_red", vertices=16, bevel=0.01))
    part("Head", tb.cylinder("HatBand", 0.19, 0.04, (0, 0, 1.53), "sun_yellow", vertices=16, bevel=0.01))
    part("Head", tb.sphere("Bobble", 0.06, (0, 0, 1.82), "sun_yellow", segments=10, rings=6))
    for side, s in (("L", 1), ("R", -1)):
        x, lx = 0.43 * s, 0.17 * s
        part("UpperArm." + side, tb.sphere("Shoulder." + side, 0.09, (x, 0, 0.96), "robot_dark", segments=12, rings=8))
        part("UpperArm." + side, tb.cylinder("Arm." + side, 0.06, 0.18, (x, 0, 0.84), "chalk", vertices=12, bevel=0.02))
        part("LowerArm." + side, tb.sphere("Mitt." + side, 0.1, (x, -0.01, 0.68), "sun_yellow", segments=14, rings=8))
        part("Thigh." + side, tb.cylinder("Leg." + side, 0.07, 0.2, (lx, 0, 0.38), "robot_dark", vertices=12, bevel=0.02))
        part("Shin." + side, tb.sphere("Shoe." + side, 0.14, (lx, -0.06, 0.11), "car_red", scale=(0.9, 1.35, 0.75),
                                       segments=14, rings=8))
    # The wind-up key: a shaft out of the back and two flat wings.
    part("Key", tb.cylinder("KeyShaft", 0.035, 0.22, (0, 0.44, 0.84), "sun_yellow", rotation=(math.radians(90), 0, 0),
                            vertices=10, bevel=0.008))
    for side, x in (("L", 0.11), ("R", -0.11)):
        part("Key", tb.box("KeyWing." + side, (0.16, 0.04, 0.12), (x, 0.55, 0.84), "sun_yellow", bevel=0.03))
    return parts


frame = hu.Frame(hip=0.52, shoulder=0.96, neck=1.1, top=1.6, arm_x=0.43, leg_x=0.17, elbow=0.8, knee=0.28, hand=0.62)
key_bone = [("Key", (0, 0.36, 0.84), (0, 0.6, 0.84), "Spine")]


def waddle(s):
    # Short stiff legs: the toy rocks side to side and the key keeps turning.
    return {"Thigh.L": (-30 * s, 0, 0), "Thigh.R": (30 * s, 0, 0), "Shin.L": (0, 0, 0), "Shin.R": (0, 0, 0),
            "Spine": (4, 0, 8 * s), "Head": (0, 0, -6 * s), "LowerArm.L": (-10, 0, 0), "LowerArm.R": (-10, 0, 0)}


# The key turns about its own axis (it points backward): a full round while the toy stands,
# half a round per stride while it runs.
turns = {"idle": {1: {"Key": (0, 0, 0)}, 31: {"Key": (0, 180, 0)}, 61: {"Key": (0, 360, 0)}},
         "run": {1: {"Key": (0, 0, 0)}, 11: {"Key": (0, 90, 0)}, 21: {"Key": (0, 180, 0)}}}
hu.finish("toy", "ToyBody", make, mat, frame, run_pose=waddle, extra_bones=key_bone, extra_keys=turns)
