"""The enemy soldier: an olive toy trooper with a red armband and helmet band, carrying a
rifle in the right hand. One skinned mesh on the robot's 11 bones; clips idle, run (rifle at
port) and shoot (rifle up, a recoil kick every 0.4 s, the rifle's fire interval).

    blender --background --python tools/models/soldier.py [-- OUT.glb]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import humanoid as hu  # noqa: E402
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("SoldierToy")
def make():
    """The parts, each following one bone (built twice: full, then the far version)."""
    parts = []

    def part(bone, obj):
        tb.weight_to(obj, bone)
        parts.append(obj)

    # 1.8 m tall, faces -Y, feet at z = 0.
    part("Hips", tb.box("Pelvis", (0.38, 0.26, 0.2), (0, 0, 0.93), "olive_dark", bevel=0.05))
    part("Hips", tb.box("Belt", (0.42, 0.3, 0.07), (0, 0, 1.02), "door_wood", bevel=0.02))
    part("Hips", tb.box("Buckle", (0.09, 0.03, 0.06), (0, -0.155, 1.02), "sun_yellow", bevel=0.01))
    part("Spine", tb.box("Torso", (0.5, 0.3, 0.42), (0, 0, 1.26), "olive", bevel=0.08, segments=3))
    part("Spine", tb.box("Vest", (0.44, 0.08, 0.26), (0, -0.15, 1.24), "olive_dark", bevel=0.03))
    for i, x in enumerate((-0.12, 0.0, 0.12)):
        part("Spine", tb.box("Pouch%d" % i, (0.1, 0.06, 0.1), (x, -0.2, 1.18), "olive", bevel=0.02))
    part("Spine", tb.box("Pack", (0.36, 0.16, 0.34), (0, 0.22, 1.27), "olive_dark", bevel=0.05))
    part("Spine", tb.cylinder("Roll", 0.06, 0.36, (0, 0.22, 1.47), "door_wood", rotation=(0, math.radians(90), 0), vertices=10))
    part("Head", tb.sphere("Face", 0.15, (0, -0.01, 1.62), "skin_tone", segments=16, rings=10))
    part("Head", tb.sphere("Helmet", 0.19, (0, 0.0, 1.69), "olive", scale=(1.0, 1.05, 0.72), segments=18, rings=10))
    part("Head", tb.cylinder("Brim", 0.205, 0.035, (0, 0.0, 1.655), "olive_dark", vertices=18, bevel=0.012))
    part("Head", tb.cylinder("Band", 0.196, 0.04, (0, 0.0, 1.69), "car_red", vertices=18, bevel=0.01))
    for side, x in (("L", 0.055), ("R", -0.055)):
        part("Head", tb.sphere("Eye." + side, 0.026, (x, -0.14, 1.6), "eye", segments=8, rings=6))
    part("Head", tb.box("Strap", (0.2, 0.03, 0.03), (0, -0.1, 1.5), "olive_dark", bevel=0.01))
    for side, s in (("L", 1), ("R", -1)):
        x, lx = 0.31 * s, 0.12 * s
        part("UpperArm." + side, tb.sphere("Shoulder." + side, 0.09, (x, 0, 1.4), "olive", segments=12, rings=8))
        part("UpperArm." + side, tb.box("Upper." + side, (0.13, 0.13, 0.28), (x, 0, 1.26), "olive", bevel=0.04))
        part("LowerArm." + side, tb.box("Fore." + side, (0.12, 0.12, 0.24), (x, 0, 1.01), "olive", bevel=0.04))
        part("LowerArm." + side, tb.sphere("Hand." + side, 0.065, (x, 0, 0.86), "skin_tone", segments=10, rings=6))
        part("Thigh." + side, tb.box("Thigh." + side, (0.16, 0.18, 0.42), (lx, 0, 0.7), "olive_dark", bevel=0.045))
        part("Shin." + side, tb.box("Shin." + side, (0.15, 0.17, 0.34), (lx, 0, 0.32), "olive", bevel=0.045))
        part("Shin." + side, tb.box("Boot." + side, (0.18, 0.3, 0.13), (lx, -0.05, 0.065), "tyre", bevel=0.04))
    part("UpperArm.L", tb.box("Armband", (0.145, 0.145, 0.07), (0.31, 0, 1.32), "car_red", bevel=0.02))
    # The rifle, held level and forward in the right hand at rest.
    part("LowerArm.R", tb.box("Rifle", (0.07, 0.56, 0.12), (-0.31, -0.14, 0.86), "gun_metal", bevel=0.02))
    part("LowerArm.R", tb.cylinder("Barrel", 0.024, 0.3, (-0.31, -0.55, 0.88), "gun_metal", rotation=(math.radians(90), 0, 0),
                                   vertices=8, bevel=0.006))
    part("LowerArm.R", tb.box("Stock", (0.065, 0.22, 0.14), (-0.31, 0.22, 0.84), "door_wood", bevel=0.025))
    part("LowerArm.R", tb.box("Magazine", (0.05, 0.08, 0.14), (-0.31, -0.2, 0.76), "tyre", bevel=0.015))
    return parts


frame = hu.Frame(hip=0.92, shoulder=1.4, neck=1.5, top=1.8, arm_x=0.31, leg_x=0.12, elbow=1.13, knee=0.5, hand=0.88)


def port_arms(s):
    # Running, the rifle is held across the chest instead of swinging.
    return {"UpperArm.R": (-18, 0, 8), "LowerArm.R": (-32, 0, 0)}


aim = {"UpperArm.R": (-72, 0, 0), "LowerArm.R": (72, 0, 0), "UpperArm.L": (-62, 0, 32), "LowerArm.L": (-28, 0, 0),
       "Spine": (0, -10, 0), "Head": (2, 10, 0)}
kick = dict(aim, **{"UpperArm.R": (-64, 0, 0), "Spine": (-4, -10, 0)})
shoot = ("shoot", {1: aim, 3: kick, 7: aim, 13: aim}, {1: {"Hips": (0, 0, 0)}, 3: {"Hips": (0, -0.01, 0)}, 13: {"Hips": (0, 0, 0)}},
         True, None)
hu.finish("soldier", "SoldierBody", make, mat, frame, run_pose=port_arms, extra_clips=[shoot])
