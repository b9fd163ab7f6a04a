#!/usr/bin/env python3
"""Writes the axe arena: the "axe" scene (a ranger who throws his axe and calls it back,
eight targets to bring down, the round's counter and panel), its animation controller,
the splinter burst left by a target and the arena's textures.

    python3 tools/make_axe.py     (FORMSHIFT_OUT=DIR writes DIR/content/ instead)

Run from anywhere; paths are relative to the repository. The models come from
tools/models/axeman.py and tools/models/axe.py (Blender). Edit the numbers here and run it
again rather than editing the JSON by hand.
"""
import math

import scene_parts
from scene_parts import call, comp, content_dir, mesh, obj, png_rgba, rect, text, ui, write_bytes

CONTENT = content_dir()

ARENA_HALF = 24.0        # m: the fence stands this far from the middle
HAND_PATH = "Armature/Hips/Spine/UpperArm.R/LowerArm.R"  # the axeman model's right forearm joint
FIST = 0.27              # m along the forearm joint from the elbow to the fist
TARGET_HP = 100          # one axe blast (300 at its centre) brings a target down
BLAST_RADIUS = 1.6       # m


def write_json(rel, data):
    scene_parts.write_json(CONTENT, rel, data)


def write_png(rel, size, shade):
    """shade(x, y) -> (r, g, b, a), x and y in 0..1 (y down); one sample a pixel."""
    write_bytes(CONTENT, rel, png_rgba(size, shade, smooth=False))
    print(rel)


# --- textures --------------------------------------------------------------------------------
def hash01(i, j):
    """A fixed pseudo-random value in 0..1 for a tile (no random module: the output must not change)."""
    h = (i * 73856093) ^ (j * 19349663)
    return ((h * 2654435761) & 0xFFFF) / 65535.0


def flagstones(x, y):
    # Big sandstone flags with dark joints, each a slightly different warm shade.
    n = 4
    i, j = int(x * n), int(y * n + (0.5 if int(x * n) % 2 else 0)) % n
    fx, fy = x * n % 1, (y * n + (0.5 if i % 2 else 0)) % 1
    if min(fx, fy, 1 - fx, 1 - fy) < 0.035:
        return (120, 98, 74, 1)
    v = 0.9 + 0.16 * hash01(i, j)
    return (min(255, 214 * v), min(255, 186 * v), min(255, 140 * v), 1)


def planks(x, y):
    # Vertical fence boards, a dark gap between them and a lighter grain stripe.
    n = 6
    fx = x * n % 1
    k = int(x * n)
    if fx < 0.06:
        return (70, 45, 30, 1)
    v = 0.88 + 0.2 * hash01(k, 7)
    grain = 0.06 * math.sin((y * 9 + k) * math.pi)
    return (min(255, 166 * (v + grain)), min(255, 112 * (v + grain)), min(255, 70 * (v + grain)), 1)


def target_face(x, y):
    # Rings of a straw target: gold centre, then red, white, blue, and a straw rim.
    d = math.hypot(x - 0.5, y - 0.5) * 2
    for edge, colour in ((0.18, (255, 197, 49)), (0.38, (224, 58, 50)), (0.58, (242, 239, 232)),
                         (0.78, (46, 111, 216)), (0.98, (232, 200, 120))):
        if d < edge:
            return colour + (1,)
    return (200, 160, 90, 1)


def reticle(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    ring = abs(d - 0.34) < 0.035
    cross = (abs(x - 0.5) < 0.02 and 0.08 < abs(y - 0.5) < 0.22) or (abs(y - 0.5) < 0.02 and 0.08 < abs(x - 0.5) < 0.22)
    dot = d < 0.04
    return (255, 255, 255, 0.95) if ring or cross or dot else (0, 0, 0, 0)


def disc(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    return (255, 255, 255, 0.9 if d < 0.47 else 0)


def ring(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.49:
        return (0, 0, 0, 0)
    return (255, 255, 255, 0.8) if d > 0.45 else (255, 255, 255, 0.16)


def materials():
    write_json("materials/axe/flagstones.json",
               {"color": [1, 1, 1, 1], "textures": {"_MainTex": {"path": "textures/axe/flagstones.png", "scale": [6, 6]}}})
    write_json("materials/axe/fence.json",
               {"color": [1, 1, 1, 1], "textures": {"_MainTex": {"path": "textures/axe/planks.png", "scale": [8, 1]}}})
    write_json("materials/axe/post.json",
               {"color": [1, 1, 1, 1], "textures": {"_MainTex": {"path": "textures/axe/planks.png", "scale": [1, 1]}}})
    write_json("materials/axe/target.json", {"color": [1, 1, 1, 1], "textures": {"_MainTex": "textures/axe/target.png"}})


# --- animation --------------------------------------------------------------------------------
def controller():
    clip = "models/axeman.glb#"
    return {
        "controller": "axeman",
        "parameters": [{"name": "running", "type": "bool", "default": False},
                       {"name": "aiming", "type": "bool", "default": False},
                       {"name": "pulling", "type": "bool", "default": False},
                       {"name": "throw", "type": "trigger"}],
        "layers": [{"name": "Base", "default": "idle", "states": [
            {"name": "idle", "clip": clip + "idle", "loop": True},
            {"name": "run", "clip": clip + "run", "loop": True},
            {"name": "aim", "clip": clip + "aim", "loop": True},
            {"name": "throw", "clip": clip + "throw", "loop": False},
            {"name": "pull", "clip": clip + "pull", "loop": True},
        ], "transitions": [
            {"from": "any", "to": "throw", "conditions": [{"parameter": "throw"}]},
            {"from": "any", "to": "pull", "conditions": [{"parameter": "pulling", "mode": "true"}]},
            {"from": "pull", "to": "idle", "conditions": [{"parameter": "pulling", "mode": "false"}]},
            {"from": "throw", "to": "idle", "exitTime": 1},
            {"from": "idle", "to": "aim", "conditions": [{"parameter": "aiming", "mode": "true"}]},
            {"from": "run", "to": "aim", "conditions": [{"parameter": "aiming", "mode": "true"}]},
            {"from": "aim", "to": "idle", "conditions": [{"parameter": "aiming", "mode": "false"}]},
            {"from": "idle", "to": "run", "conditions": [{"parameter": "running", "mode": "true"}]},
            {"from": "run", "to": "idle", "conditions": [{"parameter": "running", "mode": "false"}]},
        ]}],
    }


# --- effects ---------------------------------------------------------------------------------
def splinters_template():
    """What a target leaves: a burst of straw and wood chips, a puff, the crack of it."""
    return {"template": {
        "name": "TargetSplinters",
        "components": [
            comp("ParticleSystem", duration=0.2, looping=False, playOnEnable=True, startLifetime=1.2,
                 startSpeed=6, spreadAngle=70, startSize=0.22, endSize=0.06, startColor=[0.92, 0.76, 0.42, 1],
                 endColor=[0.55, 0.36, 0.2, 0], emissionRate=0, burstCount=60, maxParticles=80, gravity=9.8),
            comp("AudioPlayer", clip="audio/sfx/impact_ground.wav", playOnEnable=True, volume=0.9, spatial=True),
        ],
        "children": [obj("Puff", [comp("ParticleSystem", duration=0.3, looping=False, playOnEnable=True,
                                        startLifetime=0.9, startSpeed=1.5, spreadAngle=90, startSize=0.8, endSize=1.8,
                                        startColor=[0.95, 0.9, 0.8, 0.7], endColor=[0.9, 0.85, 0.75, 0],
                                        emissionRate=0, burstCount=14, maxParticles=20)])],
    }}


# --- the world -------------------------------------------------------------------------------
def solid(name, position, size, material=None, color="#FFFFFF", rotation=None, **kw):
    fields = {"mesh": "box", "color": color}
    if material:
        fields["material"] = material
    o = obj(name, [comp("BoxCollider", size=list(size))], [obj("Mesh", [comp("MeshRenderer", **fields)], scale=list(size))],
            position=list(position), **kw)
    if rotation is not None:
        o["rotation"] = list(rotation)
    return o


def fence():
    out = []
    h, t = 2.4, 0.4
    span = 2 * ARENA_HALF + t
    for name, pos, size in (("FenceNorth", (0, h / 2, ARENA_HALF), (span, h, t)),
                            ("FenceSouth", (0, h / 2, -ARENA_HALF), (span, h, t)),
                            ("FenceEast", (ARENA_HALF, h / 2, 0), (t, h, span)),
                            ("FenceWest", (-ARENA_HALF, h / 2, 0), (t, h, span))):
        out.append(solid(name, pos, size, "materials/axe/fence.json"))
    # Posts every 8 m, capped in the menu's yellow.
    k = 0
    for i in range(-3, 4):
        for x, z in ((i * 8, ARENA_HALF), (i * 8, -ARENA_HALF), (ARENA_HALF, i * 8), (-ARENA_HALF, i * 8)):
            k += 1
            out.append(obj("Post%02d" % k, children=[
                mesh("Pole", "box", "#8A5A3B", (0, 1.5, 0), (0.55, 3.0, 0.55)),
                mesh("Cap", "box", "#FFC531", (0, 3.1, 0), (0.7, 0.22, 0.7))], position=[x, 0, z]))
    return out


def props():
    """Hay bales, crates and barrels around the edge, banners on the fence: the yard of a
    ranger's training camp."""
    out = []
    bales = [(-18, -15), (-19.5, -13), (17, -17), (19, 12), (-16, 18), (6, -20)]
    for k, (x, z) in enumerate(bales):
        out.append(obj("HayBale%d" % (k + 1), [comp("BoxCollider", size=[2.2, 1.1, 1.3])], [
            mesh("Straw", "box", "#E8C878", (0, 0, 0), (2.2, 1.1, 1.3)),
            mesh("BandA", "box", "#8A5A3B", (-0.6, 0, 0), (0.08, 1.12, 1.32)),
            mesh("BandB", "box", "#8A5A3B", (0.6, 0, 0), (0.08, 1.12, 1.32))],
            position=[x, 0.55, z], rotation=[0, 25 * k, 0]))
    crates = [(-8, 20, 0), (-6.6, 20.2, 15), (-7.3, 20.1, 40), (20, -4, 10), (20.5, -2.4, 0)]
    for k, (x, z, yaw) in enumerate(crates):
        y = 0.6 if k != 2 else 1.8
        out.append(solid("Crate%d" % (k + 1), (x, y, z), (1.2, 1.2, 1.2), "materials/axe/post.json",
                         rotation=(0, yaw, 0)))
    for k, (x, z) in enumerate([(-20, 4), (-20, 6.2), (14, 20), (21, 17)]):
        out.append(obj("Barrel%d" % (k + 1), [comp("BoxCollider", size=[1.0, 1.3, 1.0])], [
            mesh("Body", "cylinder", "#A8683A", (0, 0, 0), (1.0, 0.65, 1.0)),
            mesh("HoopTop", "cylinder", "#2B2F3A", (0, 0.42, 0), (1.04, 0.05, 1.04)),
            mesh("HoopLow", "cylinder", "#2B2F3A", (0, -0.42, 0), (1.04, 0.05, 1.04))], position=[x, 0.65, z]))
    colours = ["#2E6FD8", "#E8453C", "#FFC531", "#5DBB63"]
    for k in range(8):
        x = -21 + 6 * k
        out.append(mesh("Banner%d" % (k + 1), "box", colours[k % 4], (x, 2.9, ARENA_HALF - 0.3), (1.4, 1.6, 0.06)))
    # The trees beyond the fence.
    for k, (x, z, s) in enumerate([(-30, 30, 1.2), (-10, 33, 1.5), (12, 31, 1.1), (31, 28, 1.4), (33, 5, 1.2),
                                   (31, -22, 1.5), (6, -32, 1.3), (-22, -31, 1.2), (-33, -6, 1.4), (-31, 14, 1.1)]):
        out.append(obj("Tree%02d" % (k + 1), children=[
            mesh("Trunk", "cylinder", "#7A5230", (0, 2 * s, 0), (0.8 * s, 2 * s, 0.8 * s)),
            mesh("Crown", "sphere", "#4E9A43", (0, 5 * s, 0), (5 * s, 4 * s, 5 * s)),
            mesh("Top", "sphere", "#5DBB63", (0.4 * s, 6.6 * s, 0.2 * s), (3 * s, 2.4 * s, 3 * s))],
            position=[x, 0, z]))
    return out


# Where the targets stand (x, z, height of the board's centre, facing yaw).
TARGETS = [(-6, 10, 1.6, 200), (5, 13, 1.6, 160), (1, 6, 1.7, 180), (-13, 14, 1.6, 220),
           (13, 7, 1.6, 240), (-15, 2, 1.6, 100), (9, 20, 1.6, 180), (-7.3, 20.1, 3.4, 180)]


def target(k, x, z, y, yaw):
    """A straw target on a post: a "Extra" opponent of the arena (its death counts, pays nothing)."""
    board = obj("Board", children=[
        obj("Face", [comp("MeshRenderer", mesh="box", material="materials/axe/target.json")], scale=[1.6, 1.6, 0.3])],
        position=[0, y, 0])
    if y > 3:  # on the stacked crates: a short stand
        post = [mesh("Stand", "box", "#8A5A3B", (0, y - 0.9, 0.1), (0.3, 0.6, 0.3))]
    else:
        post = [mesh("Post", "box", "#8A5A3B", (0, (y - 0.8) / 2, 0.2), (0.24, y - 0.8, 0.24)),
                mesh("Foot", "box", "#6B4A2B", (0, 0.08, 0.2), (1.0, 0.16, 0.7))]
    return obj("Target%d" % (k + 1), [
        # The whole stand is solid, so an axe in its post counts as much as one in the board.
        comp("BoxCollider", size=[1.6, y + 0.8, 0.5], center=[0, (y + 0.8) / 2, 0.1]),
        # Hits are taken on a sphere standing on the target's foot: for a board high on the
        # crates it reaches up to the board, or an axe in the board would not bring it down.
        comp("DamageManager", HP=TARGET_HP, rewardcoins=0, hitRadius=1.1 if y <= 3 else round((y + 0.8) / 2, 2),
             Effect="templates/axe_splinters.json"),
    ], [board] + post, id="target%d" % (k + 1), tag="Extra", position=[x, 0, z], rotation=[0, yaw, 0])


def thrower():
    """The ranger, his axe in the right hand, with the camera's aim point over his shoulder and
    the recall curve's middle point out to his right."""
    axe = {
        "id": "axe", "name": "Axe", "template": "models/axe.glb",
        # In the fist: the haft up, the blade forward (the hand undoes the joint's upside-down frame).
        "position": [0, 0, 0], "rotation": [0, -90, 0],
        "components": [
            comp("RigidBody", mass=1.0, isKinematic=True, useGravity=True, angularDrag=0.5),
            comp("BoxCollider", size=[0.5, 0.95, 0.12], center=[-0.05, 0.2, 0]),
            comp("WeaponScript", rotationSpeed=900, explosion="#impact"),
            comp("TrailRenderer", time=0.35, startWidth=0.35, endWidth=0, emitting=False,
                 startColor=[0.55, 0.92, 1.0, 0.8], endColor=[0.3, 0.6, 1.0, 0], minVertexDistance=0.05),
        ],
        "children": [
            obj("Impact", [comp("SmashImpact", radius=BLAST_RADIUS, damage=300),
                           comp("ParticleSystem", duration=0.2, looping=False, playOnEnable=True, startLifetime=0.5,
                                startSpeed=7, spreadAngle=80, startSize=0.25, endSize=0.02,
                                startColor=[1, 0.9, 0.45, 1], endColor=[1, 0.45, 0.1, 0], emissionRate=0,
                                burstCount=40, maxParticles=60, gravity=6),
                           comp("AudioPlayer", clip="audio/sfx/impact_metal.wav", playOnEnable=True, spatial=True)],
                id="impact", active=False, position=[0, 0.55, 0]),
            obj("TrailSparks", [comp("ParticleSystem", duration=1, looping=True, playOnEnable=False, startLifetime=0.4,
                                     startSpeed=0.6, spreadAngle=180, startSize=0.12, endSize=0.0,
                                     startColor=[0.6, 0.95, 1, 1], endColor=[0.2, 0.5, 1, 0], emissionRate=60,
                                     maxParticles=60)], id="trailsparks", position=[0, 0.55, 0]),
            obj("Glow", [comp("ParticleSystem", duration=1, looping=True, playOnEnable=False, startLifetime=0.5,
                              startSpeed=0.3, spreadAngle=180, startSize=0.3, endSize=0.05,
                              startColor=[0.5, 0.95, 1, 0.9], endColor=[0.3, 0.6, 1, 0], emissionRate=40,
                              maxParticles=40, worldSpace=False)], id="glow", position=[-0.15, 0.55, 0]),
        ],
    }
    hand = obj("Hand", children=[axe], id="hand", position=[0, FIST, 0], rotation=[180, 0, 0])
    ref = "#ranger/"
    return {
        "id": "ranger", "name": "Ranger", "template": "models/axeman.glb", "tag": "Player", "layer": "Player",
        "position": [0, 0, -8],
        "components": [
            # The model's own controller, given the thrower's states.
            comp("AnimationController", controller="anim/axeman.json"),
            comp("CharacterController", radius=0.4, height=1.85, stepOffset=0.3, center=[0, 0.93, 0]),
            comp("MovementInput", desiredRotationSpeed=0.15),
            # Answers the run clip's Footstep events: a step from the landing boot, a puff of dust.
            comp("AnimationEventEffects", footstepSounds=["audio/sfx/footstep_%d.wav" % i for i in (1, 2, 3)],
                 footstepVolume=0.4, footstepDust="#rangerstepdust", dustCount=4,
                 leftPart="Armature/Hips/Thigh.L/Shin.L", rightPart="Armature/Hips/Thigh.R/Shin.R",
                 footOffset=[0, 0.46, 0]),
            comp("ThrowController", walking=False, throwPower=30, weapon=ref + "axe", hand=ref + "hand",
                 curvePoint="#curvepoint", glowParticle=ref + "glow",
                 catchParticle="#catchsparks", trailParticle=ref + "trailsparks", trailRenderer=ref + "axe",
                 reticle="#reticle", playercamera="#camera", axecam="#axecam", othercontrols="#othercontrols",
                 explosion=ref + "impact", aimbtn="#aimbutton"),
        ],
        "overrides": [{"path": HAND_PATH, "children": [hand]}],
        "children": [
            obj("StepDust", [comp("ParticleSystem", playOnEnable=False, looping=False, emissionRate=0, startLifetime=0.5,
                                  startSpeed=0.6, spreadAngle=80, startSize=0.14, endSize=0.4, gravity=-0.4,
                                  startColor=[0.86, 0.8, 0.68, 0.7], endColor=[0.86, 0.8, 0.68, 0], maxParticles=16)],
                id="rangerstepdust"),
            obj("AxeCam", id="axecam", position=[0.75, -0.1, 0]),
            obj("CurvePoint", id="curvepoint", position=[2.5, 3.0, 1.5]),
            obj("CatchSparks", [comp("ParticleSystem", duration=0.2, looping=False, playOnEnable=False,
                                      startLifetime=0.4, startSpeed=3.5, spreadAngle=90, startSize=0.15, endSize=0.02,
                                      startColor=[0.7, 0.98, 1, 1], endColor=[0.2, 0.6, 1, 0], emissionRate=0,
                                      burstCount=30, maxParticles=40, worldSpace=False)],
                id="catchsparks", position=[0.4, 1.0, 0.3]),
        ],
    }


# --- the HUD ---------------------------------------------------------------------------------
def round_button(name, label, pos, size, anchor, actions, color, keys, pad, glyph, **kw):
    """A big thumb button with its keyboard keys and its gamepad button (ButtonKey) for the
    desktop; out of the focus (its keys are its own)."""
    comps = [rect(anchor, anchor, pos, size), comp("UiImage", color=color, texture="textures/axe/disc.png"),
             comp("UiButton", onClick=actions), comp("CanvasGroup", focusable=False)]
    comps += [comp("ButtonKey", key=k) for k in keys] + [comp("ButtonKey", padKey="joystick " + pad)]
    return ui(name, comps, [text("Label", label, (0, 8), size, 28, "#FFFFFF"),
                            text("Key", "/".join(keys).upper() + "  pad " + glyph, (0, -26), (size[0], 24), 15,
                                 "#F2EFE8")],
              **kw)


def hud():
    thrower_ = "#ranger"  # the ThrowController on the ranger
    stick = ui("Stick", [rect((0, 0), (0, 0), (190, 190), (260, 260)),
                         comp("UiImage", color=[1, 1, 1, 1], texture="textures/axe/ring.png"),
                         comp("VirtualJoystick", knob="#knob", handleRange=0.6, drivesAxes=True)],
               [ui("Knob", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
                            comp("UiImage", color=[1, 1, 1, 1], texture="textures/axe/disc.png")], id="knob")])
    others = ui("OtherControls", [rect((0, 0), (1, 1))], [
        stick,
        # On a dark plate: light text alone is lost on the sunlit flagstones.
        ui("Hint", [rect((0.5, 0), (0.5, 0), (0, 40), (560, 40)), comp("UiImage", color=[0, 0, 0, 0.45],
                                                                      raycastTarget=False)],
           [text("Label", "WASD / stick: walk    mouse / right half: look", (0, 0), (560, 40), 20, "#F2EFE8")]),
    ], id="othercontrols")
    aim = round_button("AimButton", "AIM", (-330, 170), (150, 150), (1, 0), [call(thrower_, "ThrowController", "throwaxe")],
                       [0.18, 0.44, 0.85, 0.9], ["mouse 1", "q"], "leftshoulder", "LB", id="aimbutton")
    fire = round_button("ThrowButton", "THROW", (-150, 120), (190, 190), (1, 0),
                        [call(thrower_, "ThrowController", "throwaxe1"), call("#aimbutton", "ActiveToggle", "SetActive", "false")],
                        [0.91, 0.27, 0.24, 0.92], ["mouse 0", "space"], "rightshoulder", "RB", id="throwbutton")
    aim["components"].append(comp("ActiveToggle"))
    counter = ui("Counter", [rect((0.5, 1), (0.5, 1), (0, -50), (360, 70)), comp("UiImage", color=[0, 0, 0, 0.45])],
                 [text("Count", "TARGETS 0 / %d" % len(TARGETS), (0, 0), (360, 70), 36, "#FFE082", id="count")])
    home = ui("HomeButton", [rect((0, 1), (0, 1), (100, -50), (160, 60)), comp("UiImage", color=[0.2, 0.23, 0.28, 0.85]),
                             comp("UiButton", onClick=[call("#arena", "AxeArena", "BackToMenu")]),
                             comp("CanvasGroup", focusable=False),
                             comp("UiShortcut", keys=["AC Back", "Backspace", "Joystick back"],
                                  onPressed=[call("#arena", "AxeArena", "BackToMenu")])],
              [text("Label", "< HOME", (0, 0), (160, 60), 26)], id="homebutton")
    reticle_ = ui("Reticle", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (90, 90)),
                              comp("UiImage", color=[1, 1, 1, 1], texture="textures/axe/reticle.png", raycastTarget=False)],
                  id="reticle")
    win = ui("WinPanel", [rect((0, 0), (1, 1)), comp("UiImage", color=[0.05, 0.12, 0.08, 0.7])], [
        text("Title", "ARENA CLEARED!", (0, 130), (900, 100), 72, "#FFE066"),
        text("Time", "", (0, 40), (900, 60), 36, id="time"),
        ui("Best", [rect((0.5, 0.5), (0.5, 0.5), (0, -10), (900, 40)),
                    comp("UiText", text="", fontSize=26, color="#E3E8EF", alignment="middle-center"),
                    comp("BestScoreText", mode="axe")]),
        ui("AgainButton", [rect((0.5, 0.5), (0.5, 0.5), (-170, -80), (280, 90)), comp("UiImage", color="#F2C94C"),
                           comp("UiButton", onClick=[call("#arena", "AxeArena", "PlayAgain")], defaultFocus=True)],
           [text("Label", "THROW AGAIN", (0, 0), (280, 90), 30, "#202020")]),
        ui("MenuButton", [rect((0.5, 0.5), (0.5, 0.5), (170, -80), (280, 90)), comp("UiImage", color="#DDDDDD"),
                          comp("UiButton", onClick=[call("#arena", "AxeArena", "BackToMenu")])],
           [text("Label", "MENU", (0, 0), (280, 90), 30, "#202020")]),
    ], id="winpanel", active=False)
    return ui("Canvas", [comp("Canvas", sortOrder=1, navigation=True)], [
        ui("Hud", [rect((0, 0), (1, 1))], [reticle_, others, counter, home, aim, fire, win])], id="canvas")


def scene():
    objects = [
        obj("Render Settings", [comp("RenderSettings", ambientColor=[0.42, 0.44, 0.5], fog=True,
                                     fogColor=[0.66, 0.8, 0.92], fogStart=35, fogEnd=120)]),
        obj("Sun", [comp("Light", intensity=1.1, shadowStrength=0.7, shadowDistance=45)], rotation=[48, -35, 0]),
        obj("Arena", [comp("AxeArena", targets=len(TARGETS), counttext="#count", timetext="#time",
                           winpanel="#winpanel")], id="arena"),
        obj("Camera", [comp("Camera", fieldOfView=58, farClip=250, clearColor=[0.62, 0.78, 0.93]),
                       comp("OrbitCameraRig", followTarget="#ranger",
                                                                targetOffset=[0, 1.7, 0], distance=4.2, tilt=3,
                                                                minTilt=30, maxTilt=60, turnSpeed=1.5, tiltSpeed=1.0,
                                                                followSpeed=8, collisionMask=["Default"])],
            id="camera", tag="MainCamera", position=[0, 3, -13]),
        obj("Ground", [comp("BoxCollider", size=[2 * ARENA_HALF + 20, 1, 2 * ARENA_HALF + 20])], [
            obj("Flags", [comp("MeshRenderer", mesh="box", material="materials/axe/flagstones.json")],
                scale=[2 * ARENA_HALF, 1, 2 * ARENA_HALF]),
            mesh("Meadow", "box", "#6DBE5A", (0, -0.02, 0), (2 * ARENA_HALF + 80, 0.98, 2 * ARENA_HALF + 80))],
            position=[0, -0.5, 0]),
        # The throwing line the ranger starts behind.
        mesh("ThrowLine", "box", "#F2EFE8", (0, 0.01, -6), (10, 0.02, 0.25)),
        *fence(),
        *props(),
        *[target(k, *t) for k, t in enumerate(TARGETS)],
        thrower(),
        hud(),
        obj("FPSDisplay", [comp("FPSDisplay")]),
    ]
    return {"scene": "axe", "objects": objects}


def main():
    write_png("textures/axe/flagstones.png", 128, flagstones)
    write_png("textures/axe/planks.png", 128, planks)
    write_png("textures/axe/target.png", 128, target_face)
    write_png("textures/axe/reticle.png", 96, reticle)
    write_png("textures/axe/disc.png", 96, disc)
    write_png("textures/axe/ring.png", 96, ring)
    materials()
    write_json("anim/axeman.json", controller())
    write_json("templates/axe_splinters.json", splinters_template())
    write_json("scenes/axe.json", scene())


if __name__ == "__main__":
    main()
