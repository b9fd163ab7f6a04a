"""What the two-legged toys share (the toy form, the enemy soldier, the enemy combat robot):
the robot's 11-bone armature scaled to the character, and the run and idle clips. Each
character's script builds its parts and calls `finish`.

Bones as the robot's: Hips, Spine, Head, UpperArm/LowerArm/Thigh/Shin .L/.R, so that one
controller can drive them all. Arms and legs hang (negative X swings them forward); Hips,
Spine and Head point up (positive X tips them forward).
"""
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402


class Frame:
    """Joint heights and spans of a humanoid (metres, Blender frame: front -Y, up Z)."""

    def __init__(self, hip, shoulder, neck, top, arm_x, leg_x, elbow, knee, hand):
        self.hip, self.shoulder, self.neck, self.top = hip, shoulder, neck, top
        self.arm_x, self.leg_x, self.elbow, self.knee, self.hand = arm_x, leg_x, elbow, knee, hand


def bones(f):
    out = [("Hips", (0, 0, f.hip), (0, 0, f.hip + 0.15), None),
           ("Spine", (0, 0, f.hip + 0.15), (0, 0, f.neck), "Hips"),
           ("Head", (0, 0, f.neck + 0.02), (0, 0, f.top), "Spine")]
    for side, s in (("L", 1), ("R", -1)):
        x, lx = s * f.arm_x, s * f.leg_x
        out += [("UpperArm." + side, (x, 0, f.shoulder), (x, 0, f.elbow), "Spine"),
                ("LowerArm." + side, (x, 0, f.elbow), (x, 0, f.hand), "UpperArm." + side),
                ("Thigh." + side, (lx, 0, f.hip), (lx, 0, f.knee), "Hips"),
                ("Shin." + side, (lx, 0, f.knee), (lx, 0, 0.02), "Thigh." + side)]
    return out


def finish(name, mesh_name, make, material, frame, run_pose=None, extra_clips=(), extra_bones=(), extra_keys=None):
    """Joins the parts `make()` builds (and again, coarse, for the far version), makes the
    armature, keys idle and run (and the
    `extra_clips`: (name, frames, locations, loop, events)) and exports content/models/<name>.glb.
    `extra_keys` ({"idle" or "run": {frame: {bone: euler}}}) adds keys of extra bones to those two."""
    extra_keys = extra_keys or {}
    body = tb.join(mesh_name, make(), material)
    coarse = tb.coarse_build(mesh_name, make, material)
    arm = tb.armature(bones(frame) + list(extra_bones))
    tb.bind((body, coarse), arm)

    idle = bpy.data.actions.new("idle")
    tb.key_bones(arm, idle, {
        1: {"Spine": (0, 0, 0), "Head": (0, 0, -5), "UpperArm.L": (0, 0, 4), "UpperArm.R": (0, 0, -4)},
        31: {"Spine": (2, 0, 0), "Head": (-3, 0, 5), "UpperArm.L": (-4, 0, 7), "UpperArm.R": (-4, 0, -7)},
        61: {"Spine": (0, 0, 0), "Head": (0, 0, -5), "UpperArm.L": (0, 0, 4), "UpperArm.R": (0, 0, -4)},
    })
    tb.key_bone_locations(arm, idle, {1: {"Hips": (0, 0, 0)}, 31: {"Hips": (0, 0.012, 0)}, 61: {"Hips": (0, 0, 0)}})
    if "idle" in extra_keys:
        tb.key_bones(arm, idle, extra_keys["idle"])
    tb.push_action(arm, idle, loop=True)

    def stride(s):
        # s = +1: left leg forward, right arm forward.
        pose = {"Thigh.L": (-36 * s, 0, 0), "Shin.L": (30 if s < 0 else 8, 0, 0),
                "Thigh.R": (36 * s, 0, 0), "Shin.R": (30 if s > 0 else 8, 0, 0),
                "UpperArm.L": (32 * s, 0, 5), "UpperArm.R": (-32 * s, 0, -5),
                "LowerArm.L": (-40, 0, 0), "LowerArm.R": (-40, 0, 0),
                "Spine": (6, 6 * s, 0), "Head": (-4, -5 * s, 0)}
        if run_pose:
            pose.update(run_pose(s))
        return pose

    run = bpy.data.actions.new("run")
    tb.key_bones(arm, run, {1: stride(1), 11: stride(-1), 21: stride(1)})
    lift = 0.03 * frame.top
    tb.key_bone_locations(arm, run, {1: {"Hips": (0, 0, 0)}, 6: {"Hips": (0, lift, 0)}, 11: {"Hips": (0, 0, 0)},
                                     16: {"Hips": (0, lift, 0)}, 21: {"Hips": (0, 0, 0)}})
    if "run" in extra_keys:
        tb.key_bones(arm, run, extra_keys["run"])
    tb.push_action(arm, run, loop=True, events=tb.footsteps(0.0, 0.333))

    for clip_name, frames, locations, loop, events in extra_clips:
        action = bpy.data.actions.new(clip_name)
        tb.key_bones(arm, action, frames)
        if locations:
            tb.key_bone_locations(arm, action, locations)
        tb.push_action(arm, action, loop=loop, events=events)

    tb.export(name, animations=True)
