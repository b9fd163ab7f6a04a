"""The axe thrower: a stocky ranger in the toy palette (helmet with a crest, scarf, vest,
belt, boots), one skinned mesh on an 11-bone armature, with idle, run, aim, throw and pull
clips. The throw lets the axe go at 0.27 s (its "WeaponThrow" event); pull holds the open
hand out for the axe flying back.

    blender --background --python tools/models/axeman.py [-- OUT.glb]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import humanoid as hu  # noqa: E402
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.toy_material("AxemanToy")

SKIN = "#E9B48A"
VEST = "#2F8F5B"
SHIRT = "#F2EFE8"
TROUSERS = "#3A4A66"
BOOTS = "#5A3A28"


def make():
    """The parts, each following one bone (built twice: full, then the far version)."""
    parts = []

    def part(bone, obj):
        tb.weight_to(obj, bone)
        parts.append(obj)

    # 1.85 m tall, facing -Y, feet at z = 0.
    part("Hips", tb.box("Pelvis", (0.42, 0.28, 0.2), (0, 0, 0.93), TROUSERS, bevel=0.05))
    part("Hips", tb.box("Belt", (0.46, 0.31, 0.07), (0, 0, 1.02), BOOTS, bevel=0.02))
    part("Hips", tb.box("Buckle", (0.1, 0.04, 0.07), (0, -0.16, 1.02), "sun_yellow", bevel=0.015))
    part("Spine", tb.box("Chest", (0.56, 0.34, 0.44), (0, 0, 1.27), SHIRT, bevel=0.08, segments=3))
    part("Spine", tb.box("Vest", (0.6, 0.37, 0.36), (0, 0, 1.23), VEST, bevel=0.08, segments=3))
    part("Spine", tb.box("Scarf", (0.44, 0.32, 0.08), (0, 0, 1.47), "car_red", bevel=0.035))
    part("Spine", tb.box("Quiver", (0.14, 0.1, 0.42), (0.12, 0.22, 1.28), BOOTS, bevel=0.03, rotation=(0, 0.35, 0)))
    part("Head", tb.sphere("Face", 0.17, (0, -0.01, 1.64), SKIN, scale=(1, 0.95, 1.05), segments=16, rings=10))
    part("Head", tb.sphere("Helmet", 0.185, (0, 0.01, 1.7), "robot_blue", scale=(1.05, 1.05, 0.8), segments=16, rings=8))
    part("Head", tb.box("Crest", (0.05, 0.3, 0.1), (0, 0.02, 1.86), "sun_yellow", bevel=0.02))
    part("Head", tb.box("Brim", (0.4, 0.14, 0.03), (0, -0.14, 1.7), "robot_blue", bevel=0.012))
    part("Head", tb.sphere("EyeL", 0.025, (0.06, -0.165, 1.64), "robot_dark", segments=8, rings=4))
    part("Head", tb.sphere("EyeR", 0.025, (-0.06, -0.165, 1.64), "robot_dark", segments=8, rings=4))
    part("Head", tb.box("Beard", (0.2, 0.08, 0.1), (0, -0.15, 1.55), "#8A5A3B", bevel=0.03))
    for side, x in (("L", 0.36), ("R", -0.36)):
        part("UpperArm." + side, tb.sphere("Shoulder." + side, 0.11, (x, 0, 1.4), VEST, segments=12, rings=8))
        part("UpperArm." + side, tb.box("Upper." + side, (0.15, 0.15, 0.3), (x, 0, 1.22), SHIRT, bevel=0.05))
        part("LowerArm." + side, tb.box("Fore." + side, (0.14, 0.14, 0.22), (x, 0, 0.98), SKIN, bevel=0.045))
        part("LowerArm." + side, tb.box("Cuff." + side, (0.17, 0.17, 0.06), (x, 0, 1.06), BOOTS, bevel=0.02))
        part("LowerArm." + side, tb.box("Fist." + side, (0.16, 0.16, 0.14), (x, 0, 0.81), SKIN, bevel=0.05))
        lx = x * 0.42
        part("Thigh." + side, tb.box("Thigh." + side, (0.19, 0.21, 0.36), (lx, 0, 0.7), TROUSERS, bevel=0.05))
        part("Shin." + side, tb.box("Shin." + side, (0.2, 0.22, 0.3), (lx, 0, 0.35), TROUSERS, bevel=0.05))
        part("Shin." + side, tb.box("Boot." + side, (0.23, 0.34, 0.16), (lx, -0.04, 0.08), BOOTS, bevel=0.05))
    return parts


# The robot's joints: hips at 0.9 m, neck at 1.45, shoulders 0.36 out, knees at 0.52.
frame = hu.Frame(hip=0.9, shoulder=1.4, neck=1.45, top=1.8, arm_x=0.36, leg_x=0.36 * 0.42, elbow=1.08, knee=0.52,
                 hand=0.74)

# Clips at 30 frames a second. Negative X swings a hanging bone forward (toward -Y).
# The right hand carries the axe; its arm holds it a little forward in every clip.
CARRY = {"UpperArm.R": (-20, 0, -8), "LowerArm.R": (-55, 0, 0)}
idle_carry = {1: {"Head": (0, 0, -4), **CARRY},
              31: {"Spine": (3, 0, 0), "Head": (0, 0, 4), "UpperArm.R": (-24, 0, -8), "LowerArm.R": (-58, 0, 0)},
              61: {"Head": (0, 0, -4), **CARRY}}


def stride(s):
    # The axe arm swings less; the body leans into the run as the robot's does.
    return {"UpperArm.R": (-20 - 12 * s, 0, -8), "LowerArm.R": (-60, 0, 0), "Spine": (-8, 6 * s, 0),
            "Head": (4, -5 * s, 0), "Thigh.L": (-38 * s, 0, 0), "Thigh.R": (38 * s, 0, 0)}


# Aim: the axe drawn back over the right shoulder, the left arm pointing at the mark.
WIND_UP = {"UpperArm.R": (-150, 0, -20), "LowerArm.R": (-80, 0, 0), "Spine": (0, 0, 12),
           "UpperArm.L": (-80, 0, 10), "LowerArm.L": (-10, 0, 0), "Thigh.L": (-15, 0, 0), "Thigh.R": (10, 0, 0)}
aim = ("aim", {1: WIND_UP, 21: {**WIND_UP, "Spine": (-3, 0, 14)}, 41: WIND_UP}, None, True, None)

# Throw: from the wind-up the arm whips over and down; the axe leaves at frame 9 (0.27 s).
throw = ("throw", {
    1: WIND_UP,
    5: {"UpperArm.R": (-175, 0, -10), "LowerArm.R": (-30, 0, 0), "Spine": (-5, 0, 5), "UpperArm.L": (-50, 0, 10),
        "LowerArm.L": (-20, 0, 0), "Thigh.L": (-20, 0, 0), "Thigh.R": (15, 0, 0)},
    9: {"UpperArm.R": (-100, 0, 0), "LowerArm.R": (-5, 0, 0), "Spine": (-18, 0, -10), "UpperArm.L": (-10, 0, 10),
        "LowerArm.L": (-30, 0, 0), "Thigh.L": (-25, 0, 0), "Thigh.R": (20, 0, 0)},
    14: {"UpperArm.R": (-40, 0, 0), "LowerArm.R": (-10, 0, 0), "Spine": (-22, 0, -14), "UpperArm.L": (10, 0, 10),
         "LowerArm.L": (-30, 0, 0), "Thigh.L": (-20, 0, 0), "Thigh.R": (15, 0, 0)},
    22: {"Spine": (0, 0, 0), "UpperArm.L": (0, 0, 4), "LowerArm.L": (0, 0, 0), "Thigh.L": (0, 0, 0),
         "Thigh.R": (0, 0, 0), **CARRY},
}, None, False, [{"time": 0.27, "operation": "WeaponThrow"}])

# Pull: the open right hand held out for the axe on its way back.
REACH = {"UpperArm.R": (-85, 0, -15), "LowerArm.R": (-10, 0, 0), "Spine": (-4, 0, 8), "UpperArm.L": (-20, 0, 10),
         "LowerArm.L": (-30, 0, 0)}
pull = ("pull", {1: REACH, 11: {**REACH, "UpperArm.R": (-90, 0, -12)}, 21: REACH}, None, True, None)

hu.finish("axeman", "AxemanBody", make, mat, frame, run_pose=stride, extra_clips=[aim, throw, pull],
          extra_keys={"idle": idle_carry})
