"""The player's combat robot: chunky bevelled parts in the toy palette, one skinned mesh on
an 11-bone armature, with idle, run and attack clips, and the robot form's moves: shoot (the
rocket pod fires over the aiming left arm), shoot1 (the right arm's cannon) and smash (both
fists into the ground). Its shell (torso, upper arms, shins) is painted white and laid on the
skin's part of the texture, so the colour scheme the player picks gives its colour; the file's
own texture gives the factory blue.

    blender --background --python tools/models/robot.py [-- OUT.glb]
"""
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

tb.reset_scene()
mat = tb.skin_material("RobotToy", "robot_blue")


def make():
    """The parts, each following one bone (built twice: full, then the far version). The
    robot stands 1.85 m tall, faces -Y, feet at z = 0."""
    parts = []

    def part(bone, obj):
        tb.weight_to(obj, bone)
        parts.append(obj)

    part("Hips", tb.box("Pelvis", (0.44, 0.3, 0.2), (0, 0, 0.93), "robot_dark", bevel=0.05))
    part("Spine", tb.box("Torso", (0.64, 0.42, 0.46), (0, 0, 1.24), tb.PAINT, bevel=0.09, segments=3))
    part("Spine", tb.box("ChestPlate", (0.36, 0.06, 0.22), (0, -0.215, 1.28), "sun_yellow", bevel=0.025))
    part("Spine", tb.cylinder("Core", 0.06, 0.05, (0, -0.25, 1.28), "visor_cyan", rotation=(1.5708, 0, 0), vertices=12))
    part("Spine", tb.box("Pack", (0.4, 0.14, 0.32), (0, 0.27, 1.26), "robot_dark", bevel=0.04))
    part("Head", tb.box("Helmet", (0.44, 0.38, 0.32), (0, 0, 1.63), "chalk", bevel=0.1, segments=3))
    part("Head", tb.box("Visor", (0.36, 0.05, 0.11), (0, -0.19, 1.65), "visor_cyan", bevel=0.02))
    part("Head", tb.cylinder("Antenna", 0.015, 0.14, (0.12, 0, 1.84), "robot_dark", vertices=8, bevel=0))
    part("Head", tb.sphere("AntennaTip", 0.04, (0.12, 0, 1.92), "sun_yellow", segments=10, rings=6))
    for side, x in (("L", 0.38), ("R", -0.38)):
        part("UpperArm." + side, tb.sphere("Shoulder." + side, 0.12, (x, 0, 1.38), "robot_dark", segments=12, rings=8))
        part("UpperArm." + side, tb.box("Upper." + side, (0.17, 0.17, 0.3), (x, 0, 1.2), tb.PAINT, bevel=0.05))
        part("LowerArm." + side, tb.box("Fore." + side, (0.19, 0.19, 0.24), (x, 0, 0.96), "chalk", bevel=0.05))
        part("LowerArm." + side, tb.box("Fist." + side, (0.22, 0.22, 0.16), (x, 0, 0.79), "sun_yellow", bevel=0.06))
        lx = x * 0.42
        part("Thigh." + side, tb.box("Thigh." + side, (0.19, 0.21, 0.36), (lx, 0, 0.7), "robot_dark", bevel=0.05))
        part("Shin." + side, tb.box("Shin." + side, (0.22, 0.24, 0.34), (lx, 0, 0.33), tb.PAINT, bevel=0.06))
        part("Shin." + side, tb.box("Foot." + side, (0.25, 0.36, 0.11), (lx, -0.05, 0.06), "sun_yellow", bevel=0.04))
    return parts


body = tb.skin_uvs(tb.join("RobotBody", make(), mat))
# The far version: the same parts with fewer segments and sides, on the same bones (drawn
# when the robot is small on screen); built again rather than decimated, so that every run
# makes the same mesh.
coarse = tb.skin_uvs(tb.coarse_build("RobotBody", make, mat))

# The armature: bones pointing the way their part hangs.
bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
arm = bpy.context.active_object
arm.name = "Armature"
eb = arm.data.edit_bones
eb.remove(eb[0])


def bone(name, head, tail, parent=None):
    b = eb.new(name)
    b.head, b.tail, b.roll = head, tail, 0
    if parent:
        b.parent = eb[parent]
    return b


bone("Hips", (0, 0, 0.9), (0, 0, 1.05))
bone("Spine", (0, 0, 1.05), (0, 0, 1.45), "Hips")
bone("Head", (0, 0, 1.47), (0, 0, 1.8), "Spine")
for side, x in (("L", 0.38), ("R", -0.38)):
    bone("UpperArm." + side, (x, 0, 1.38), (x, 0, 1.08), "Spine")
    bone("LowerArm." + side, (x, 0, 1.08), (x, 0, 0.72), "UpperArm." + side)
    lx = x * 0.42
    bone("Thigh." + side, (lx, 0, 0.9), (lx, 0, 0.52), "Hips")
    bone("Shin." + side, (lx, 0, 0.52), (lx, 0, 0.02), "Thigh." + side)
bpy.ops.object.mode_set(mode="OBJECT")

for mesh_obj in (body, coarse):
    mesh_obj.parent = arm
    mod = mesh_obj.modifiers.new("Armature", "ARMATURE")
    mod.object = arm

# Clips, at 30 frames a second. Negative X swings a hanging bone forward (toward -Y).
idle = bpy.data.actions.new("idle")
tb.key_bones(arm, idle, {
    1: {"Spine": (0, 0, 0), "Head": (0, 0, -4), "UpperArm.L": (0, 0, 4), "UpperArm.R": (0, 0, -4)},
    31: {"Spine": (3, 0, 0), "Head": (0, 0, 4), "UpperArm.L": (-4, 0, 7), "UpperArm.R": (-4, 0, -7)},
    61: {"Spine": (0, 0, 0), "Head": (0, 0, -4), "UpperArm.L": (0, 0, 4), "UpperArm.R": (0, 0, -4)},
})
tb.key_bone_locations(arm, idle, {1: {"Hips": (0, 0, 0)}, 31: {"Hips": (0, 0.015, 0)}, 61: {"Hips": (0, 0, 0)}})
tb.push_action(arm, idle, loop=True)

run = bpy.data.actions.new("run")


def stride(s):
    # s = +1: left leg forward, right arm forward.
    return {
        "Thigh.L": (-38 * s, 0, 0), "Shin.L": (30 if s < 0 else 8, 0, 0),
        "Thigh.R": (38 * s, 0, 0), "Shin.R": (30 if s > 0 else 8, 0, 0),
        "UpperArm.L": (32 * s, 0, 5), "UpperArm.R": (-32 * s, 0, -5),
        "LowerArm.L": (-40, 0, 0), "LowerArm.R": (-40, 0, 0),
        "Spine": (-8, 6 * s, 0), "Head": (4, -5 * s, 0),
    }


tb.key_bones(arm, run, {1: stride(1), 11: stride(-1), 21: stride(1)})
tb.key_bone_locations(arm, run, {1: {"Hips": (0, 0, 0)}, 6: {"Hips": (0, 0.06, 0)}, 11: {"Hips": (0, 0, 0)},
                                 16: {"Hips": (0, 0.06, 0)}, 21: {"Hips": (0, 0, 0)}})
tb.push_action(arm, run, loop=True, events=[
    {"time": 0.0, "operation": "Footstep", "argument": "left"},
    {"time": 0.333, "operation": "Footstep", "argument": "right"},
])

attack = bpy.data.actions.new("attack")
rest = {"UpperArm.R": (0, 0, 0), "LowerArm.R": (0, 0, 0), "Spine": (0, 0, 0), "UpperArm.L": (0, 0, 0)}
tb.key_bones(arm, attack, {
    1: rest,
    5: {"UpperArm.R": (-20, 0, -25), "LowerArm.R": (-70, 0, 0), "Spine": (0, 0, -18), "UpperArm.L": (-15, 0, 0)},
    9: {"UpperArm.R": (-88, 0, 0), "LowerArm.R": (-5, 0, 0), "Spine": (0, 0, 20), "UpperArm.L": (20, 0, 0)},
    13: {"UpperArm.R": (-88, 0, 0), "LowerArm.R": (-5, 0, 0), "Spine": (0, 0, 16), "UpperArm.L": (20, 0, 0)},
    19: rest,
})
tb.push_action(arm, attack, loop=False, events=[{"time": 0.27, "operation": "Hit", "argument": "right"}])

# The form's moves, each with the event the game fires its weapon or its smash on.
# shoot: the left arm points the way, the pod on the right shoulder fires at 0.25 s.
point = {"UpperArm.L": (-95, 0, 6), "LowerArm.L": (-8, 0, 0), "Spine": (-4, 4, 0), "Head": (-4, 0, 0)}
braced = dict(point, Spine=(-9, 4, 0), Head=(-8, 0, 0))
calm = {"UpperArm.L": (0, 0, 0), "LowerArm.L": (0, 0, 0), "Spine": (0, 0, 0), "Head": (0, 0, 0)}
shoot = bpy.data.actions.new("shoot")
tb.key_bones(arm, shoot, {1: calm, 6: point, 9: braced, 18: point, 25: calm})
tb.push_action(arm, shoot, loop=False, events=[{"time": 0.25, "operation": "Weaponanim", "argument": "true"}])

# shoot1: the right forearm (the cannon) comes up level and kicks as it fires at 0.25 s.
level = {"UpperArm.R": (-88, 0, 0), "LowerArm.R": (0, 0, 0), "Spine": (0, -6, 0), "UpperArm.L": (10, 0, 6)}
kick = dict(level, **{"UpperArm.R": (-74, 0, 0), "LowerArm.R": (-14, 0, 0)})
rest_r = {"UpperArm.R": (0, 0, 0), "LowerArm.R": (0, 0, 0), "Spine": (0, 0, 0), "UpperArm.L": (0, 0, 0)}
shoot1 = bpy.data.actions.new("shoot1")
tb.key_bones(arm, shoot1, {1: rest_r, 6: level, 9: kick, 14: level, 20: level, 25: rest_r})
tb.push_action(arm, shoot1, loop=False, events=[{"time": 0.25, "operation": "Weaponanim1", "argument": "true"}])

# smash: both fists up over the helmet, then down into the ground at 0.45 s (the shock ring).
still = {b: (0, 0, 0) for b in ("UpperArm.L", "UpperArm.R", "LowerArm.L", "LowerArm.R", "Spine", "Thigh.L", "Thigh.R",
                                "Shin.L", "Shin.R")}
up = dict(still, **{"UpperArm.L": (-160, 0, -12), "UpperArm.R": (-160, 0, 12), "LowerArm.L": (-25, 0, 0),
                    "LowerArm.R": (-25, 0, 0), "Spine": (-10, 0, 0)})
slam = dict(still, **{"UpperArm.L": (-50, 0, 8), "UpperArm.R": (-50, 0, -8), "LowerArm.L": (-10, 0, 0),
                      "LowerArm.R": (-10, 0, 0), "Spine": (24, 0, 0), "Thigh.L": (-40, 0, 0), "Thigh.R": (-40, 0, 0),
                      "Shin.L": (45, 0, 0), "Shin.R": (45, 0, 0)})
smash = bpy.data.actions.new("smash")
tb.key_bones(arm, smash, {1: still, 8: up, 14: slam, 20: slam, 28: still})
tb.key_bone_locations(arm, smash, {1: {"Hips": (0, 0, 0)}, 8: {"Hips": (0, 0.05, 0)}, 14: {"Hips": (0, -0.16, 0)},
                                   20: {"Hips": (0, -0.16, 0)}, 28: {"Hips": (0, 0, 0)}})
tb.push_action(arm, smash, loop=False, events=[{"time": 0.45, "operation": "GetBodyEffect"}])

tb.export("robot", animations=True)
