#!/usr/bin/env python3
"""Writes the bonus race's content: the "LifeGame" scene, its templates (contestant, blood
effect), the racers' animation controller and the HUD's light and stick icons.

    python3 tools/make_lifegame.py     (FORMSHIFT_OUT=DIR writes DIR/content/ instead)

Run from anywhere; paths are relative to the repository. The output is committed with this
script; edit the numbers here and run it again rather than editing the JSON by hand.
The sounds are the effects set's race_*.wav (tools/sfx/make_sfx.py).
"""
import math

import scene_parts
from scene_parts import comp, content_dir, in_polygon, png_rgba, rect, write_bytes

CONTENT = content_dir()

# --- the track (metres; +z runs from the start toward the doll) ----------------------------
TRACK_HALF_WIDTH = 8.0     # side limits of the runner (maxX) and the walls
START_Z = -30.0
FINISH_Z = 28.0            # the finish line's near edge
DOLL_Z = 36.0
TRACK_HALF_LENGTH = 40.0   # maxZ and the floor
FIRST_GREEN = 3.0          # s of the first green phase
RUN_SPEED = 250.0          # x physics step (0.02 s) = 5 m/s at full stick


def write_json(rel, data):
    scene_parts.write_json(CONTENT, rel, data)


# --- icons: tiny RGBA PNGs drawn by coverage sampling ---------------------------------------
def write_png(rel, size, shade):
    """shade(x, y) -> (r, g, b, a) for x, y in 0..1 (y down)."""
    write_bytes(CONTENT, rel, png_rgba(size, shade))
    print(rel)


def green_light(x, y):
    # A round lamp with a white "go" arrow: round and pointing, where the red one is an
    # eight-sided stop sign with a bar, so the two differ without their colours.
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.48:
        return (0, 0, 0, 0)
    if in_polygon(x, y, [(0.38, 0.27), (0.38, 0.73), (0.74, 0.5)]):
        return (255, 255, 255, 1)
    if d > 0.43:
        return (20, 90, 40, 1)
    return (40, 200, 90, 1)


OCTAGON = [(0.5 + 0.48 * math.cos(math.radians(22.5 + 45 * k)), 0.5 + 0.48 * math.sin(math.radians(22.5 + 45 * k)))
           for k in range(8)]
OCTAGON_IN = [(0.5 + 0.42 * math.cos(math.radians(22.5 + 45 * k)), 0.5 + 0.42 * math.sin(math.radians(22.5 + 45 * k)))
              for k in range(8)]


def red_light(x, y):
    if not in_polygon(x, y, OCTAGON):
        return (0, 0, 0, 0)
    if 0.22 < x < 0.78 and 0.42 < y < 0.58:
        return (255, 255, 255, 1)
    if not in_polygon(x, y, OCTAGON_IN):
        return (255, 255, 255, 1)
    return (220, 30, 40, 1)


def ring(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.49:
        return (0, 0, 0, 0)
    if d > 0.45:
        return (255, 255, 255, 0.8)
    return (255, 255, 255, 0.18)


def disc(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    return (255, 255, 255, 0.85) if d < 0.48 else (0, 0, 0, 0)


# --- animation: one controller for the runner and the contestants ---------------------------
def track(path, prop, keys, step=False):
    t = {"path": path, "property": prop, "keys": keys}
    if step:
        t["interpolation"] = "step"
    return t


def swing(path, amp, period, phase=0.0, axis=0, base=(0, 0, 0)):
    keys = []
    for k in range(5):
        t = period * k / 4
        a = amp * math.sin(2 * math.pi * (k / 4) + phase)
        v = list(base)
        v[axis] += round(a, 3)
        keys.append([round(t, 3)] + v)
    return track(path, "rotation", keys)


def fall(pitch, roll, drop, length=0.6):
    return {"length": length, "loop": False, "tracks": [
        track("Model", "rotation", [[0, 0, 0, 0], [length, pitch, 0, roll]]),
        track("Model", "position", [[0, 0, 0, 0], [length, 0, drop, 0]]),
        track("Model/ArmL", "rotation", [[0, 0, 0, 0], [length, -60, 0, -40]]),
        track("Model/ArmR", "rotation", [[0, 0, 0, 0], [length, -60, 0, 40]]),
    ]}


def racer_controller():
    run = {"length": 0.6, "loop": True, "tracks": [
        swing("Model/LegL", 35, 0.6), swing("Model/LegR", 35, 0.6, math.pi),
        swing("Model/ArmL", 40, 0.6, math.pi), swing("Model/ArmR", 40, 0.6),
        track("Model", "position", [[0, 0, 0, 0], [0.15, 0, 0.06, 0], [0.3, 0, 0, 0], [0.45, 0, 0.06, 0], [0.6, 0, 0, 0]]),
    ]}
    idle1 = {"length": 2.0, "loop": True, "tracks": [
        track("Model/Torso", "scale", [[0] + TORSO, [1.0] + [round(v * 1.03, 3) for v in TORSO], [2.0] + TORSO])]}
    idle2 = {"length": 0.8, "loop": True, "tracks": [  # arms up, cheering
        swing("Model/ArmL", 15, 0.8, 0, 2, (-170, 0, 0)), swing("Model/ArmR", 15, 0.8, math.pi, 2, (-170, 0, 0)),
        track("Model", "position", [[0, 0, 0, 0], [0.4, 0, 0.15, 0], [0.8, 0, 0, 0]])]}
    idle3 = {"length": 1.0, "loop": False, "tracks": [  # hands on hips
        track("Model/ArmL", "rotation", [[0, 0, 0, 0], [0.4, 0, 0, -35]]),
        track("Model/ArmR", "rotation", [[0, 0, 0, 0], [0.4, 0, 0, 35]])]}
    idle4 = {"length": 3.0, "loop": True, "tracks": [  # looking around
        track("Model/Head", "rotation", [[0, 0, 0, 0], [0.75, 0, 40, 0], [2.25, 0, -40, 0], [3.0, 0, 0, 0]])]}
    idle5 = {"length": 2.4, "loop": True, "tracks": [  # shifting weight
        track("Model", "rotation", [[0, 0, 0, 0], [0.6, 0, 0, 4], [1.8, 0, 0, -4], [2.4, 0, 0, 0]])]}
    win = {"length": 0.7, "loop": True, "tracks": [
        track("Model/ArmL", "rotation", [[0, -160, 0, -20], [0.35, -175, 0, -35], [0.7, -160, 0, -20]]),
        track("Model/ArmR", "rotation", [[0, -160, 0, 20], [0.35, -175, 0, 35], [0.7, -160, 0, 20]]),
        track("Model", "position", [[0, 0, 0, 0], [0.35, 0, 0.35, 0], [0.7, 0, 0, 0]])]}
    states = [
        ("idle1", idle1), ("idle2", idle2), ("idle3", idle3), ("idle4", idle4), ("idle5", idle5),
        ("run", run), ("win", win),
        ("die1", fall(-88, 0, 0.25)),        # backwards
        ("die2", fall(88, 0, 0.25)),         # face down
        ("die3", fall(0, 85, 0.25, 0.5)),    # to the left
        ("die4", fall(70, -20, 0.2, 0.9)),   # crumpling slowly
    ]
    return {
        "controller": "lifegame_racer",
        "layers": [{"name": "Base", "default": "idle1",
                    "states": [{"name": n, "clip": c} for n, c in states]}],
    }


# --- objects --------------------------------------------------------------------------------
def mesh(name, shape, color, position, scale, rotation=None, children=None, active=True):
    o = {"name": name, "position": position, "scale": scale,
         "components": [comp("MeshRenderer", mesh=shape, color=color)]}
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def pivot(name, position, child):
    return {"name": name, "position": position, "children": [child]}


TORSO = [0.5, 0.65, 0.3]  # the torso's own scale; the breathing clip scales around it


def racer_model(shirt, skin="#E8B894", trousers="#2E3440", hair="#3B2A20", female=False, number=None):
    """A blocky figure whose limbs hang from pivots the clips turn."""
    children = [
        mesh("Torso", "box", shirt, [0, 1.1, 0], TORSO),
        mesh("Head", "sphere", skin, [0, 1.62, 0], [0.34, 0.36, 0.34], children=[
            mesh("Hair", "sphere", hair, [0, 0.18, -0.06], [1.05, 0.6, 1.0]),
            mesh("EyeL", "sphere", "#101010", [-0.1, 0.05, 0.45], [0.12, 0.12, 0.1]),
            mesh("EyeR", "sphere", "#101010", [0.1, 0.05, 0.45], [0.12, 0.12, 0.1]),
        ]),
        pivot("LegL", [-0.13, 0.78, 0], mesh("Leg", "box", trousers, [0, -0.39, 0], [0.2, 0.78, 0.22])),
        pivot("LegR", [0.13, 0.78, 0], mesh("Leg", "box", trousers, [0, -0.39, 0], [0.2, 0.78, 0.22])),
        pivot("ArmL", [-0.33, 1.38, 0], mesh("Arm", "box", shirt, [0, -0.3, 0], [0.14, 0.62, 0.16])),
        pivot("ArmR", [0.33, 1.38, 0], mesh("Arm", "box", shirt, [0, -0.3, 0], [0.14, 0.62, 0.16])),
        # A long ponytail: the female contestants' mark, also seen from behind.
        mesh("Ponytail", "capsule", hair, [0, 1.45, -0.22], [0.16, 0.32, 0.16], active=female),
    ]
    if number is not None:
        children.append(mesh("Bib", "box", "#F2F2F2", [0, 1.12, -0.16], [0.3, 0.22, 0.02]))
    return {"name": "Model", "children": children}


def blood_template():
    return {"template": {
        "name": "BloodEffect",
        "components": [comp("ParticleSystem", duration=0.3, looping=False, playOnEnable=True, startLifetime=0.8,
                            startSpeed=2.2, spreadAngle=55, startSize=0.18, endSize=0.05,
                            startColor=[0.75, 0.02, 0.02, 1], endColor=[0.4, 0, 0, 0], emissionRate=0,
                            burstCount=40, maxParticles=60, gravity=9.8)],
        "children": [mesh("Pool", "cylinder", "#7A0A0A", [0, -1.28, 0.3], [0.9, 0.01, 0.9])],
    }}


CONTESTANT_COLLIDER = comp("BoxCollider", size=[0.6, 1.8, 0.5], center=[0, 0.9, 0])


def contestant_template():
    return {"template": {
        "name": "Contestant",
        "components": [
            comp("RigidBody", mass=60, useGravity=True, freezeRotationX=True, freezeRotationY=True,
                 freezeRotationZ=True),
            CONTESTANT_COLLIDER,
            comp("AnimationController", controller="anim/lifegame_racer.json"),
            comp("aiplayer", femal=False),
        ],
        "children": [racer_model("#1F8A5B", number=True)],
    }}


SHIRTS = ["#1F8A5B", "#1B7F55", "#23966A", "#178050"]
SKINS = ["#E8B894", "#C68E62", "#8D5A3B", "#F1CCAA", "#A8754F"]
HAIRS = ["#3B2A20", "#111111", "#6B4A2B", "#B98B4E", "#2A1E1A"]


def contestants():
    out = []
    # Lanes leave the middle free for the runner; the back row stands between the front's.
    rows = [(START_Z + 0.5, [-6.5, -5.2, -3.9, -2.6, -1.4, 1.4, 2.6, 3.9, 5.2, 6.5]),
            (START_Z - 1.5, [-5.85, -4.55, -3.25, -2.0, 2.0, 3.25, 4.55, 5.85])]
    k = 0
    for z, lanes in rows:
        for x in lanes:
            female = k % 3 == 1
            skin = SKINS[k % len(SKINS)]
            hair = HAIRS[(k * 2) % len(HAIRS)]
            over = [
                {"path": "Model/Head", "component": "MeshRenderer", "field": "color", "value": skin},
                {"path": "Model/Head/Hair", "component": "MeshRenderer", "field": "color", "value": hair},
                {"path": "Model/Ponytail", "component": "MeshRenderer", "field": "color", "value": hair},
                {"path": "Model/Torso", "component": "MeshRenderer", "field": "color", "value": SHIRTS[k % 4]},
            ]
            if female:
                over.append({"path": "Model/Ponytail", "active": True})
            entry = {"id": f"contestant{k + 1}", "template": "templates/lifegame_contestant.json",
                     "name": f"Contestant{k + 1:02d}", "position": [x, 0, z], "overrides": over}
            if female:
                entry["components"] = [comp("aiplayer", femal=True)]
            out.append(entry)
            k += 1
    return out


# --- the HUD --------------------------------------------------------------------------------
def text(name, value, pos, size, font, color="#FFFFFF", anchor=(0.5, 0.5), align="middle-center", id_=None):
    o = {"name": name, "components": [rect(anchor, anchor, pos, size),
                                      comp("UiText", text=value, fontSize=font, color=color, alignment=align)]}
    if id_:
        o["id"] = id_
    return o


def image(name, color, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), texture=None, children=None, id_=None,
          active=True):
    fields = {"color": color}
    if texture:
        fields["texture"] = texture
    o = {"name": name, "components": [rect(anchor_min, anchor_max, pos, size), comp("UiImage", **fields)]}
    if children:
        o["children"] = children
    if id_:
        o["id"] = id_
    if not active:
        o["active"] = False
    return o


def button(name, label, pos, size, operation, color="#F2C94C", text_color="#202020"):
    o = image(name, color, (0.5, 0.5), (0.5, 0.5), pos, size,
              children=[text("Label", label, (0, 0), size, 34, text_color)])
    o["components"].append(comp("UiButton", onClick=[
        {"target": "#hud", "component": "UiManager", "operation": operation, "argument": ""}]))
    return o


def full(name, color, children, active=True, id_=None):
    return image(name, color, (0, 0), (1, 1), children=children, active=active, id_=id_)


def hud():
    start_panel = full("StartPanel", [0, 0, 0, 0.55], id_="startpanel", children=[
        text("Title", "<color=#FF4F7B>FREEZE</color> RUN", (0, 170), (900, 110), 84),
        text("Rules", "Run while the round lamp shows <color=#3CC85A>green: RUN</color>.\n"
                      "Stand still when the stop sign shows <color=#FF4040>red: STOP</color>: "
                      "the doll shoots whoever moves.\n"
                      "Cross the line before the time runs out to win 5000.",
             (0, 30), (1000, 150), 28),
        button("StartButton", "START", (0, -130), (300, 96), "btnstart"),
    ])
    lights = [
        # Top right, clear of the doll at the far end of the track.
        image("GreenLight", "#FFFFFF", (1, 1), (1, 1), (-110, -100), (120, 120), "textures/lg_light_green.png",
              id_="green", active=False, children=[text("Label", "RUN", (0, -80), (200, 40), 28, "#3CC85A")]),
        image("RedLight", "#FFFFFF", (1, 1), (1, 1), (-110, -100), (120, 120), "textures/lg_light_red.png",
              id_="red", active=False, children=[text("Label", "STOP", (0, -80), (200, 40), 28, "#FF4040")]),
    ]
    stick = image("Joystick", "#FFFFFF", (0, 0), (0, 0), (190, 190), (260, 260), "textures/lg_stick_ring.png",
                  id_="joystick", children=[image("Knob", "#FFFFFF", (0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110),
                                                  "textures/lg_stick_knob.png", id_="knob")])
    stick["components"].append(comp("VirtualJoystick", knob="#knob", handleRange=0.6))
    gameplay = {"id": "gameplaypanel", "name": "GameplayPanel", "active": False,
                "components": [rect((0, 0), (1, 1))],
                "children": [
                    image("TimerBack", [0, 0, 0, 0.45], (0.5, 1), (0.5, 1), (0, -46), (170, 72)),
                    text("Timer", "65", (0, -46), (170, 72), 52, id_="timer", anchor=(0.5, 1)),
                    *lights, stick]}
    lose = full("LosePanel", [0.35, 0, 0, 0.6], active=False, id_="losepanel", children=[
        text("Title", "ELIMINATED", (0, 120), (900, 110), 80, "#FF5050"),
        button("RetryButton", "RETRY", (-170, -80), (280, 90), "btn_retry"),
        button("HomeButton", "HOME", (170, -80), (280, 90), "btnhome", "#DDDDDD"),
    ])
    win = full("WinPanel", [0, 0.2, 0.1, 0.6], active=False, id_="winpanel", children=[
        text("Title", "YOU MADE IT!", (0, 150), (900, 110), 80, "#FFE066"),
        text("Prize", "+5000 cash", (0, 60), (600, 60), 40),
        button("RetryButton", "RACE AGAIN", (-190, -80), (320, 90), "btn_retry"),
        button("HomeButton", "HOME", (190, -80), (280, 90), "btnhome", "#DDDDDD"),
    ])
    return {
        "id": "canvas", "name": "Canvas", "layer": "UI",
        "components": [comp("Canvas", sortOrder=0, navigation=True)],
        "children": [{
            "id": "hud", "name": "Hud",
            "components": [rect((0, 0), (1, 1)),
                           comp("UiManager", red="#red", green="#green", startpanel="#startpanel",
                                gameplaypanel="#gameplaypanel", losepanel="#losepanel", winpanel="#winpanel",
                                wineffet="#wineffect", timershow="#timer", bloodeefect="#blood")],
            "children": [gameplay, start_panel, lose, win],
        }],
    }


# --- the world ------------------------------------------------------------------------------
def static_box(name, position, size, color, tag=None, id_=None, visible=True):
    o = {"name": name, "position": position,
         "components": [comp("BoxCollider", size=size)]}
    if visible:
        o["children"] = [mesh("Mesh", "box", color, [0, 0, 0], size)]
    if tag:
        o["tag"] = tag
    if id_:
        o["id"] = id_
    return o


def doll():
    dress = "#F28C28"
    return {
        "id": "doll", "name": "Doll", "position": [0, 0, DOLL_Z],
        "components": [comp("enemCtr", mytimer=FIRST_GREEN, i=0, a=1.0)],
        "children": [
            mesh("Dress", "cone", dress, [0, 1.6, 0], [2.6, 3.2, 2.6]),
            mesh("Shirt", "cylinder", "#F6D44A", [0, 3.7, 0], [1.2, 1.0, 1.0]),
            mesh("LegL", "cylinder", "#F1CCAA", [-0.4, 0.25, 0], [0.3, 0.5, 0.3]),
            mesh("LegR", "cylinder", "#F1CCAA", [0.4, 0.25, 0], [0.3, 0.5, 0.3]),
            mesh("ArmL", "capsule", "#F1CCAA", [-0.85, 3.4, 0], [0.3, 1.1, 0.3], rotation=[0, 0, -12]),
            mesh("ArmR", "capsule", "#F1CCAA", [0.85, 3.4, 0], [0.3, 1.1, 0.3], rotation=[0, 0, 12]),
            {"name": "Head", "position": [0, 4.7, 0], "children": [
                mesh("Face", "sphere", "#F1CCAA", [0, 0, 0], [1.3, 1.35, 1.3]),
                # Hair covers the back of the head (the side the runners see while she sings).
                mesh("Hair", "sphere", "#1A1A1A", [0, 0.12, -0.12], [1.4, 1.35, 1.3]),
                mesh("BunL", "sphere", "#1A1A1A", [-0.55, 0.45, -0.1], [0.5, 0.5, 0.5]),
                mesh("BunR", "sphere", "#1A1A1A", [0.55, 0.45, -0.1], [0.5, 0.5, 0.5]),
                mesh("EyeL", "sphere", "#111111", [-0.24, 0.08, 0.6], [0.2, 0.24, 0.1]),
                mesh("EyeR", "sphere", "#111111", [0.24, 0.08, 0.6], [0.2, 0.24, 0.1]),
                mesh("Mouth", "box", "#C0392B", [0, -0.3, 0.62], [0.3, 0.06, 0.04]),
            ]},
        ],
    }


def runner():
    return {
        "id": "runner", "name": "Runner", "tag": "Player", "layer": "Player", "position": [0, 0, START_Z],
        "components": [
            comp("RigidBody", mass=70, useGravity=True, freezeRotationX=True, freezeRotationY=True,
                 freezeRotationZ=True, collisionDetection="continuous"),
            comp("BoxCollider", size=[0.6, 1.8, 0.5], center=[0, 0.9, 0]),
            comp("AnimationController", controller="anim/lifegame_racer.json"),
            comp("PlayerController1", thisRigidbody="#runner", joystick="#joystick", moveSpeed=RUN_SPEED,
                 RotSpeed=0, maxX=TRACK_HALF_WIDTH - 0.5, maxZ=TRACK_HALF_LENGTH),
        ],
        "children": [racer_model("#2F80ED", skin="#F1CCAA", trousers="#2F80ED", hair="#111111", number=True)],
    }


SOUNDS = [
    ("fire1", "audio/sfx/race_shot_1.wav", 1.0), ("fire2", "audio/sfx/race_shot_2.wav", 1.0),
    ("hit1", "audio/sfx/race_cry_1.wav", 1.0), ("hit2", "audio/sfx/race_cry_2.wav", 1.0),
    ("win", "audio/sfx/race_finish.wav", 1.0), ("enem", "audio/sfx/race_doll_song.wav", 0.9),
    ("search", "audio/sfx/race_doll_search.wav", 0.8), ("start", "audio/sfx/race_start.wav", 0.7),
    ("click", "audio/sfx/ui_click.wav", 1.0), ("collect_cube", "audio/sfx/coin.wav", 1.0),
]


def scene():
    objects = [
        {"id": "sounds", "name": "SoundManager",
         "components": [comp("SoundManager", sounds=[{"name": n, "volume": v, "clip": c, "pitch": 1.0}
                                                     for n, c, v in SOUNDS])]},
        # The race's music: runs on green, stops dead on red, a stinger at the end.
        {"id": "racemusic", "name": "RaceMusic",
         "components": [comp("racemusic", music="audio/music/race.ogg", win="audio/music/race_win.ogg",
                             loss="audio/music/race_loss.ogg", runner="#runner", doll="#doll", volume=0.6)]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [comp("Light", intensity=1.1)]},
        # The doll comes before the runner: in the frame where the doll starts to look, the
        # runner already sees it, so a stick moved in that very frame is caught.
        doll(),
        runner(),
        {"id": "camera", "name": "Camera", "position": [0, 6.5, START_Z - 10], "rotation": [22, 0, 0],
         "components": [comp("Camera", fieldOfView=55, clearColor="#9AD0F5", farClip=300),
                        comp("camfollow", speed=4.0)]},
        static_box("Floor", [0, -0.5, 0], [2 * TRACK_HALF_WIDTH + 4, 1, 2 * TRACK_HALF_LENGTH + 12], "#E3C9A0"),
        static_box("WallL", [-TRACK_HALF_WIDTH - 1, 2, 0], [1, 4, 2 * TRACK_HALF_LENGTH + 12], "#D96C9A"),
        static_box("WallR", [TRACK_HALF_WIDTH + 1, 2, 0], [1, 4, 2 * TRACK_HALF_LENGTH + 12], "#D96C9A"),
        static_box("BackWall", [0, 4, TRACK_HALF_LENGTH + 6], [2 * TRACK_HALF_WIDTH + 4, 8, 1], "#7FB7E6"),
        mesh("StartLine", "box", "#FFFFFF", [0, 0.01, START_Z + 1.5], [2 * TRACK_HALF_WIDTH, 0.02, 0.2]),
        # The finish: a line on the floor and, standing on it, the collider tagged "win".
        mesh("FinishLine", "box", "#D7263D", [0, 0.01, FINISH_Z + 0.3], [2 * TRACK_HALF_WIDTH, 0.02, 0.6]),
        static_box("Finish", [0, 1.5, FINISH_Z + 0.8], [2 * TRACK_HALF_WIDTH, 3, 0.4], "#FFFFFF", tag="win",
                   id_="finish", visible=False),
        mesh("PostL", "cylinder", "#FFFFFF", [-TRACK_HALF_WIDTH + 0.2, 1.5, FINISH_Z + 0.3], [0.25, 1.5, 0.25]),
        mesh("PostR", "cylinder", "#FFFFFF", [TRACK_HALF_WIDTH - 0.2, 1.5, FINISH_Z + 0.3], [0.25, 1.5, 0.25]),
        mesh("Tree", "cylinder", "#7A5230", [-4.5, 2.5, DOLL_Z + 1.5], [0.7, 2.5, 0.7], children=[
            mesh("Crown", "sphere", "#4E8F3A", [0, 1.6, 0], [5, 1.2, 5])]),
        *contestants(),
        {"id": "wineffect", "name": "WinEffect", "active": False, "position": [0, 4, FINISH_Z],
         "components": [comp("ParticleSystem", duration=2, looping=True, startLifetime=2.5, startSpeed=7,
                             spreadAngle=40, startSize=0.25, endSize=0.2, startColor=[1, 0.85, 0.2, 1],
                             endColor=[1, 0.3, 0.6, 0.4], emissionRate=80, maxParticles=300, gravity=4)]},
        # Kept hidden: the runner and the contestants copy it onto whoever is shot.
        {"id": "blood", "template": "templates/lifegame_blood.json", "name": "BloodEffect", "active": False},
        # Unattended play: activating it lets the autopilot run the race.
        {"id": "autopilot", "name": "RaceAutopilot", "active": False, "components": [{"type": "RaceAutopilot", "fields": {}}]},
        hud(),
        # The frame-rate line, hidden until F2.
        {"name": "FPSDisplay", "components": [{"type": "FPSDisplay", "fields": {}}]},
    ]
    return {"scene": "LifeGame", "objects": objects}


def main():
    write_png("textures/lg_light_green.png", 96, green_light)
    write_png("textures/lg_light_red.png", 96, red_light)
    write_png("textures/lg_stick_ring.png", 96, ring)
    write_png("textures/lg_stick_knob.png", 64, disc)
    write_json("anim/lifegame_racer.json", racer_controller())
    write_json("templates/lifegame_blood.json", blood_template())
    write_json("templates/lifegame_contestant.json", contestant_template())
    write_json("scenes/LifeGame.json", scene())


if __name__ == "__main__":
    main()
