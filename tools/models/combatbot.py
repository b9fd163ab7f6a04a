"""The enemy combat robot: broader and heavier than the player's robot, a red shell on dark
machinery, one yellow eye slit, a cannon for a right forearm and a rocket pod on the
shoulder. One skinned mesh on the robot's 11 bones; clips idle, run and shoot (the cannon
arm raised with a kick).

    blender --background --python tools/models/combatbot.py [-- OUT.glb]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import humanoid as hu  # noqa: E402
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("CombatBotToy")
def make():
    """The parts, each following one bone (built twice: full, then the far version)."""
    parts = []

    def part(bone, obj):
        tb.weight_to(obj, bone)
        parts.append(obj)

    # 2.1 m tall, faces -Y, feet at z = 0.
    part("Hips", tb.box("Pelvis", (0.56, 0.36, 0.24), (0, 0, 1.0), "robot_dark", bevel=0.06))
    part("Spine", tb.box("Torso", (0.86, 0.52, 0.56), (0, 0, 1.38), "car_red", bevel=0.12, segments=3))
    part("Spine", tb.box("Belly", (0.6, 0.44, 0.16), (0, 0, 1.1), "robot_dark", bevel=0.05))
    part("Spine", tb.box("Plate", (0.5, 0.06, 0.26), (0, -0.27, 1.42), "hub", bevel=0.03))
    part("Spine", tb.box("Grille", (0.3, 0.05, 0.06), (0, -0.3, 1.36), "robot_dark", bevel=0.015))
    part("Spine", tb.box("Grille2", (0.3, 0.05, 0.06), (0, -0.3, 1.46), "robot_dark", bevel=0.015))
    part("Spine", tb.box("Exhaust", (0.5, 0.18, 0.36), (0, 0.33, 1.42), "robot_dark", bevel=0.05))
    # The rocket pod on the right shoulder, four tubes facing forward.
    part("Spine", tb.box("Pod", (0.34, 0.44, 0.26), (-0.36, 0.02, 1.8), "robot_dark", bevel=0.06))
    for i, (x, z) in enumerate(((-0.3, 1.76), (-0.42, 1.76), (-0.3, 1.86), (-0.42, 1.86))):
        part("Spine", tb.cylinder("Tube%d" % i, 0.045, 0.08, (x, -0.22, z), "sun_yellow", rotation=(math.radians(90), 0, 0),
                                  vertices=10, bevel=0.01))
    part("Head", tb.box("Head", (0.4, 0.36, 0.3), (0, -0.02, 1.84), "robot_dark", bevel=0.09, segments=3))
    part("Head", tb.box("Eye", (0.3, 0.05, 0.07), (0, -0.2, 1.86), "sun_yellow", bevel=0.02))
    part("Head", tb.box("Crest", (0.08, 0.3, 0.1), (0, 0.0, 2.03), "car_red", bevel=0.035))
    for side, s in (("L", 1), ("R", -1)):
        part("Head", tb.cone("Horn." + side, 0.05, 0.16, (0.17 * s, 0.02, 2.02), "hub", vertices=8,
                             rotation=(0, math.radians(25 * s), 0)))
    for side, s in (("L", 1), ("R", -1)):
        x, lx = 0.52 * s, 0.2 * s
        part("UpperArm." + side, tb.sphere("Shoulder." + side, 0.15, (x, 0, 1.58), "robot_dark", segments=12, rings=8))
        part("UpperArm." + side, tb.box("Upper." + side, (0.22, 0.22, 0.32), (x, 0, 1.38), "car_red", bevel=0.06))
        part("Thigh." + side, tb.box("Thigh." + side, (0.24, 0.26, 0.4), (lx, 0, 0.78), "robot_dark", bevel=0.06))
        part("Shin." + side, tb.box("Shin." + side, (0.3, 0.32, 0.4), (lx, 0, 0.38), "car_red", bevel=0.08))
        part("Shin." + side, tb.box("Knee." + side, (0.2, 0.06, 0.14), (lx, -0.17, 0.52), "hub", bevel=0.02))
        part("Shin." + side, tb.box("Foot." + side, (0.32, 0.46, 0.14), (lx, -0.06, 0.07), "robot_dark", bevel=0.05))
    # Left: a forearm with a three-fingered claw. Right: the cannon.
    part("LowerArm.L", tb.box("Fore.L", (0.24, 0.24, 0.28), (0.52, 0, 1.1), "hub", bevel=0.06))
    part("LowerArm.L", tb.box("Claw.L", (0.26, 0.26, 0.16), (0.52, 0, 0.9), "robot_dark", bevel=0.06))
    part("LowerArm.R", tb.cylinder("Cannon", 0.13, 0.34, (-0.52, 0, 1.08), "robot_dark", vertices=14, bevel=0.03))
    part("LowerArm.R", tb.cylinder("Muzzle", 0.08, 0.18, (-0.52, 0, 0.84), "gun_metal", vertices=12, bevel=0.02))
    part("LowerArm.R", tb.cylinder("Ring", 0.145, 0.05, (-0.52, 0, 0.98), "sun_yellow", vertices=14, bevel=0.01))
    return parts


frame = hu.Frame(hip=1.0, shoulder=1.58, neck=1.68, top=2.1, arm_x=0.52, leg_x=0.2, elbow=1.24, knee=0.58, hand=0.86)


def heavy_step(s):
    # A heavier gait: shorter strides, the cannon held half up.
    return {"Thigh.L": (-26 * s, 0, 0), "Thigh.R": (26 * s, 0, 0), "UpperArm.R": (-30, 0, 0), "LowerArm.R": (-20, 0, 0),
            "UpperArm.L": (-22 * s, 0, 5)}


aim = {"UpperArm.R": (-88, 0, 0), "LowerArm.R": (0, 0, 0), "UpperArm.L": (-20, 0, 8), "LowerArm.L": (-30, 0, 0),
       "Spine": (0, -8, 0), "Head": (0, 8, 0)}
kick = dict(aim, **{"UpperArm.R": (-72, 0, 0), "Spine": (-5, -8, 0)})
shoot = ("shoot", {1: aim, 3: kick, 9: aim, 25: aim}, None, True, None)
hu.finish("combatbot", "CombatBotBody", make, mat, frame, run_pose=heavy_step, extra_clips=[shoot])
