#!/usr/bin/env python3
"""Writes the "gameplay" scene and its templates.

    python3 tools/make_gameplay.py [--out DIR]     (or FORMSHIFT_OUT=DIR)

Each level's design (its goal, clock, start marker, mission line and everything it places)
is its hand-edited level file, content/levels/levelNN.json (read and built by
tools/level_files.py); the form each level starts in is the level code's own table
(level/LevelRules.cpp). Edit those, never the output.

Output, under DIR (default: the repository; commit it with this script):
    content/scenes/gameplay.json         the level scene: level manager, forms, panels, intro
    content/templates/levels/levelNN.json   the 40 level contents (coins, pickups, the power-up
                                         rotation, opponents, the places one form gets past)
    content/templates/coin.json          one coin, placed by the level contents
    content/templates/targets/*.json     the marked objects of the target levels (tools/level_files.py)
    content/templates/coinburst.json     the coin burst shown for enemy rewards
    content/templates/combat/, content/anim/combat/   opponents, traffic, wrecks, pets (tools/combat_content.py)
    content/anim/level/*.json            the animal form's avatars and controllers
    the vehicles on their raycast bodies and the city's colliders, the switch zones
    (content/templates/vehicles/switchzone.json) and the traffic's stops (tools/vehicles_content.py)
    the forms' rigs, buttons, colour menus, pickups and skins (tools/forms_content.py)

The mission recordings are made by tools/make_mission_audio.sh from the same table.
"""
import argparse
import json
import math
import os
import sys

import actions_table
import challenges_content
import forms_content as forms
import vehicle_models
import vehicles_content as vehicles

import combat_content
import level_files
import place_ground
import places
from scene_parts import comp, full, image, mesh, model_avatar, obj, rect, text, write_bytes, write_json
from scene_parts import model as model_copy

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")  # where the output goes; --out moves it
LEVELS = 40

# Roster slots of the level manager.
FORMS = ["robot", "animal", "car", "flyingcar", "toy", "tank", "rickshaw"]
FORM_TITLES = ["ROBOT", "ANIMAL", "CAR", "FLYING CAR", "TOY", "TANK", "AUTO-RICKSHAW"]
FORM_SPEED = [6.0, 20.0, 12.0, 14.0, 5.0, 8.0, 9.0]  # m/s at full stick (the animal walks at 0.2 of it)

ANIMALS = [  # name (its model is content/models/<name>.glb), coat colour, the scale the game shows it at
    ("Dog", "#C98B4F", 1.4), ("Cat", "#8E929C", 1.6), ("Deer", "#C68A4E", 1.15),
    ("Horse", "#8A5A3B", 1.0), ("Bear", "#6B4A34", 1.15), ("Tiger", "#F08A24", 1.25),
]
# The animal form plays its clips at the locomotion's speed multiplier (4.5, from the level's
# animal tuning): these state speeds bring a stride back to about 0.45 s at a walk of 4 m/s.
ANIMAL_RUN_SPEED = 0.33
ANIMAL_IDLE_SPEED = 0.22

COIN_VALUE = 100  # coins credited by one coin pickup


def read_levels():
    """The level files, as the rows the scene's per-level tables are written from (a bad
    file stops the generator with the file and the field)."""
    rows = []
    for d in level_files.read_all():
        # What the level places stands on its place's ground (the wild lands' hills).
        d = level_files.grounded(d, place_ground.ground_of_level(d["level"]))
        goal = d["goal"]
        rows.append({"level": d["level"], "coinGoal": goal["count"] if goal["kind"] == "coins" else 0,
                     "targets": goal["count"] if goal["kind"] == "targets" else 0, "timeLimit": d["clock"],
                     "start": d["start"]["position"], "facing": d["start"]["facing"], "mission": d["mission"],
                     "file": d})
    return rows


LEVEL = {row["level"]: row for row in read_levels()}
MISSIONS = [LEVEL[l]["mission"] for l in range(1, LEVELS + 1)]


def coin_goal(level):
    return LEVEL[level]["coinGoal"]


def time_limit(level):
    return LEVEL[level]["timeLimit"]


def targets(level):
    return LEVEL[level]["targets"]


def start_position(level):
    return list(LEVEL[level]["start"])


def start_marker(level):
    marker = obj("Start%02d" % level, [], id="start%02d" % level, position=start_position(level))
    if LEVEL[level]["facing"]:
        marker["rotation"] = [0, LEVEL[level]["facing"], 0]
    return marker


def centered(pos, size):
    return rect((0.5, 0.5), (0.5, 0.5), pos, size)


def binding(operation, target="#manager", component="mygamemanager", argument=""):
    return {"target": target, "component": component, "operation": operation, "argument": argument}


def button(name, label, pos, size, operation, color="#2E7D32", anchor=(0.5, 0.5), font=30, main=False, **kw):
    # main: the panel's main button, where the keyboard and gamepad focus starts.
    b = binding(operation) if isinstance(operation, str) else operation
    fields = dict(interactable=True, onClick=[b])
    if main:
        fields["defaultFocus"] = True
    return obj(name, [rect(anchor, anchor, pos, size), comp("UiImage", color=color),
                      comp("UiButton", **fields)],
               [text("Label", label, (0, 0), size, font=font)], layer="UI", **kw)


def panel(name, id_, title, children, color=(0, 0, 0, 0.6), active=False):
    return obj(name, [full(), comp("UiImage", color=list(color))],
               [text("Title", title, (0, 200), (900, 90), font=64, color="#FFD54F")] + children,
               id=id_, layer="UI", active=active)


# --- models from primitives ------------------------------------------------------------------

def wheels(y, xs, zs, r=0.45, color="#222222"):
    out = []
    for i, x in enumerate(xs):
        for j, z in enumerate(zs):
            out.append(mesh("Wheel%d%d" % (i, j), "cylinder", color, (x, y, z), (r * 2, 0.3, r * 2), rotation=(0, 0, 90)))
    return out


def model(form):
    if form in vehicle_models.MODELS:  # the glTF models of tools/models/
        return vehicle_models.form_parts(form)
    if form == "robot":
        return [robot_model(driven=False)]
    if form == "flyingcar":
        return [mesh("Body", "box", "#8E24AA", (0, 0.8, 0), (1.8, 0.5, 3.8)),
                mesh("Canopy", "sphere", "#80DEEA", (0, 1.2, 0.2), (1.2, 0.6, 1.6)),
                mesh("WingL", "wedge", "#6A1B9A", (-1.6, 0.8, -0.3), (1.6, 0.15, 1.6)),
                mesh("WingR", "wedge", "#6A1B9A", (1.6, 0.8, -0.3), (1.6, 0.15, 1.6)),
                mesh("Jet", "cone", "#FF7043", (0, 0.8, -2.2), (0.5, 0.8, 0.5), rotation=(-90, 0, 0))]
    if form == "tank":
        return [mesh("Hull", "box", "#558B2F", (0, 0.7, 0), (2.4, 0.8, 4.2)),
                mesh("TrackL", "box", "#263238", (-1.3, 0.45, 0), (0.5, 0.9, 4.4)),
                mesh("TrackR", "box", "#263238", (1.3, 0.45, 0), (0.5, 0.9, 4.4)),
                mesh("Turret", "cylinder", "#689F38", (0, 1.35, -0.2), (1.6, 0.5, 1.6)),
                mesh("Barrel", "cylinder", "#33691E", (0, 1.4, 1.6), (0.25, 1.4, 0.25), rotation=(90, 0, 0))]
    if form == "rickshaw":
        return [mesh("Body", "box", "#FFEB3B", (0, 0.9, 0), (1.4, 1.0, 2.4)),
                mesh("Roof", "box", "#212121", (0, 1.75, -0.1), (1.5, 0.12, 2.2)),
                mesh("Front", "wedge", "#FBC02D", (0, 0.8, 1.5), (1.2, 0.8, 0.8))] + wheels(0.4, (-0.7, 0.7), (-0.9,)) \
            + [mesh("FrontWheel", "cylinder", "#222222", (0, 0.4, 1.6), (0.8, 0.25, 0.8), rotation=(0, 0, 90))]
    raise ValueError(form)


# The robot's model (content/models/robot.glb, 1.96 m to its antenna) at the size of its
# form's 2.4 m capsule: the hero stands a head over the soldiers and level with the heavy
# walkers.
ROBOT_SCALE = 1.25


def robot_model(driven=True, overrides=()):
    """A copy of the robot's model in the body material that the colour menu re-skins. The
    robot form drives it (its clips through the form's controller); the rigs' and the win
    dance's copies play its own idle."""
    return model_copy("Model", "robot", driven=driven, scale=[ROBOT_SCALE] * 3, overrides=[
        {"path": "Armature/RobotBody", "component": "SkinnedMeshRenderer", "field": "material",
         "value": forms.material_path("robot")}] + list(overrides))


def animal_model(name, species, size, active, driven=False):
    """A copy of the animal's model (content/models/<species>.glb) at the game's scale for it.
    A `driven` copy is animated by the object above it (the animal form) through an avatar."""
    return model_copy(name, species.lower(), driven=driven, active=active, scale=[size] * 3)


def walk_controller(key, file, run_speed, idle_speed):
    """Idle while standing, run while the locomotion's "Forward" is above 0.1: a model's own clips."""
    return {
        "controller": key,
        "parameters": [{"name": "Forward", "type": "float", "default": 0}],
        "layers": [{"name": "Base", "default": "idle", "states": [
            {"name": "idle", "clip": "models/%s.glb#idle" % file, "speed": idle_speed},
            {"name": "run", "clip": "models/%s.glb#run" % file, "speed": run_speed},
        ], "transitions": [
            # Transitions belong to the layer (a list inside a state is not read).
            {"from": "idle", "to": "run", "conditions": [{"parameter": "Forward", "mode": "greater", "value": 0.1}]},
            {"from": "run", "to": "idle", "conditions": [{"parameter": "Forward", "mode": "less", "value": 0.1}]},
        ]}],
    }


# The intro's running animals: the first four of the animal forms.
INTRO_RUNNERS = [n for n, _, _ in ANIMALS[:4]]


def animal_assets():
    """Per animal: the avatar that carries its model's clips from the animal form onto its copy
    (a child of the form named after it), the form's controller, and a controller that only
    runs (the intro's running animals)."""
    out = {}
    for name, _, _ in ANIMALS:
        key = name.lower()
        out["anim/level/%s_avatar.json" % key] = model_avatar(key, key, name)
        out["anim/level/%s.json" % key] = walk_controller(key, key, ANIMAL_RUN_SPEED, ANIMAL_IDLE_SPEED)
        if name in INTRO_RUNNERS:
            out["anim/level/%s_run.json" % key] = {"controller": key + "_run", "layers": [{"name": "Base", "states": [
                {"name": "run", "clip": "models/%s.glb#run" % key, "speed": 1.3}]}]}
    # The toy form walks on its model's clips the same way (its copy is the form's "Model").
    out["anim/level/toy_avatar.json"] = model_avatar("toy", "toy", "Model")
    out["anim/level/toy.json"] = walk_controller("toy", "toy", 1.0, 1.0)
    return out


def toy_model(driven=True):
    """The toy form's model, wearing the body material that the colour menu re-skins. The
    form drives it; the transformation rig's copy (not driven) plays its own idle."""
    return model_copy("Model", "toy", driven=driven, overrides=[
        {"path": "Armature/ToyBody", "component": "SkinnedMeshRenderer", "field": "material",
         "value": forms.material_path("toy")}])


# The walking forms' steps: sounds, volume, and the shin of the model (m, in the model's own
# size; the animals' paws step from the form's own place).
WALKER_STEPS = {"robot": (forms.ROBOT_STEPS, 0.3, 0.5), "animal": (forms.FOOT_STEPS, 0.25, None),
                "toy": (forms.FOOT_STEPS, 0.25, 0.26)}


def form_object(slot):
    form = FORMS[slot]
    if form == "animal":
        children = [animal_model(n, n, s, False, driven=True) for n, _, s in ANIMALS]
    elif form == "toy":
        children = [toy_model()]
    elif form == "robot":
        children = [robot_model()]
    else:
        children = [obj("Model", [], forms.dress(model(form), form))]
    comps = [comp("CharacterLocomotion", moveSpeed=FORM_SPEED[slot], turnSpeed=120.0, useInput=True, steering=True)]
    if form == "animal":
        comps.insert(0, comp("AnimationController", controller="anim/level/dog.json",
                             avatar="anim/level/dog_avatar.json"))
    if form == "toy":
        comps.insert(0, comp("AnimationController", controller="anim/level/toy.json",
                             avatar="anim/level/toy_avatar.json"))
    extra = []
    if form in WALKER_STEPS:
        # The run clips' Footstep events: a quiet step and a puff of dust as each foot lands.
        sounds, volume, shin = WALKER_STEPS[form]
        steps, dust = forms.footsteps(form + "_stepdust", sounds, volume, shin=shin)
        comps.append(steps)
        extra.append(dust)
    comps += forms.receiver(slot)
    cam = vehicles.camera_rig(form, form_camera(slot))
    form_obj = vehicles.vehicle_form(obj(form, comps, children + extra + [cam, forms.spawn_point(slot)],
                                         id=form, tag="Player", layer="Player"), form)
    return vehicle_models.behaviours(vehicles.camera_parts(form_obj, form), form)


def form_camera(slot):
    form = FORMS[slot]
    back, up = (-9.0, 5.0) if form not in ("robot", "animal", "toy") else (-7.0, 4.0)
    # Rides on the form, behind and above it.
    return {"id": form + "_cam", "name": "Camera", "position": [0, up, back], "rotation": [18, 0, 0],
            "components": [comp("Camera", fieldOfView=60, clearColor="#87CEEB", farClip=600, depth=0)],
            "tag": "MainCamera"}


# --- the scene -------------------------------------------------------------------------------

def place_blocks(level):
    """The buildings and props of the level's place as block entries (position, scale), for
    laying out what must stand clear of them."""
    out = []
    for name, c, size, _ in places.built((level - 1) // 10).colliders:
        if name.startswith(("Ground", "WorldEdge", "Quay", "SeaBed", "Bedrock", "Bridge", "Ramp", "RingDeck",
                            "RoofBridge", "ParkingRamp", "Floor", "Dam", "Trunk")):
            continue
        out.append({"position": [c[0], c[1], c[2]], "scale": [max(size[0], size[2]), size[1], max(size[0], size[2])]})
    return out


def city(block_count, seed, tall):
    out = []
    colors = ["#90A4AE", "#B0BEC5", "#78909C", "#A1887F", "#BCAAA4", "#9FA8DA"]
    for i in range(block_count):
        a = (i * 137.508 + seed) % 360
        r = 20 + (i * 7919 % 100)
        x = round(r * math.cos(math.radians(a)), 1)
        z = round(r * math.sin(math.radians(a)), 1)
        h = 6 + (i * 31 % (30 if tall else 12))
        out.append(mesh("Block%02d" % i, "box", colors[i % len(colors)], (x, h / 2, z), (8, h, 8)))
    return out


def trees():
    out = []
    for i in range(24):
        if i % 6 == 0:
            continue  # keep the four roads clear
        a = i * 15.0
        r = 75 + (i % 3) * 6
        x = round(r * math.cos(math.radians(a)), 1)
        z = round(r * math.sin(math.radians(a)), 1)
        out.append(obj("Tree%02d" % i, [], [mesh("Trunk", "cylinder", "#6D4C41", (0, 1.5, 0), (0.5, 1.5, 0.5)),
                                             mesh("Crown", "sphere", "#2E7D32", (0, 3.8, 0), (3, 3, 3))],
                       position=[x, 0, z]))
    return out


def story():
    # The story root sits high so that the ship's descent (local y -35) ends near the ground.
    animals = []
    for i, (n, _, s) in enumerate(a for a in ANIMALS if a[0] in INTRO_RUNNERS):
        a = animal_model("Runner%d" % i, n, s, False)
        # The runners' steps sound and puff like the animal form's.
        steps, dust = forms.footsteps("runner%d_stepdust" % i, forms.FOOT_STEPS, 0.25)
        a["components"] = [comp("AnimationController", controller="anim/level/%s_run.json" % n.lower()), steps]
        a.setdefault("children", []).append(dust)
        a["id"] = "runner%d" % i
        a["position"] = [40 + 4 * i, -36, 10 + 3 * i]
        a["rotation"] = [0, -90, 0]
        animals.append(a)
    robots = []
    for i in range(3):
        r = obj("StaticRobot%d" % i, [], model("robot"), id="staticrobot%d" % i,
                position=[3.38 - 12 + 12 * i, -36, 28], rotation=[0, 180, 0], scale=[3, 3, 3])
        robots.append(r)
    players = obj("Players", [], [
        obj("Tank", [], model("tank"), position=[-3, 0, 0], rotation=[0, 160, 0]),
        obj("Robot", [], model("robot"), position=[3, 0, 0], rotation=[0, 200, 0]),
        obj("Car", [], model("car"), position=[8, 0, 2], rotation=[0, 190, 0]),
    ], id="storyplayers", active=False, position=[1.38, -36, 28], scale=[3, 3, 3])
    ship = obj("Ship", [], [mesh("Hull", "capsule", "#ECEFF1", (0, 0, 0), (2.5, 5.0, 2.5), rotation=(0, 0, 90)),
                            mesh("Wing", "box", "#90A4AE", (0, 0, 0), (3.0, 0.3, 9.0)),
                            mesh("Engine", "cone", "#FF7043", (5.5, 0, 0), (1.2, 1.5, 1.2), rotation=(0, 0, 90))],
               id="ship", position=[70, 0, 20])
    camera = {"id": "storycam", "name": "StoryCamera", "position": [0, -32, -30], "rotation": [-5, 0, 0],
              "components": [comp("Camera", fieldOfView=60, clearColor="#FFCC80", farClip=800, depth=0)],
              "tag": "MainCamera"}
    skip = binding("StartGamePlay", component="levelmanager")
    # Navigable: Return or the pad's A on the picture (or on SKIP) skips as a tap does.
    canvas = obj("StoryCanvas", [comp("Canvas", sortOrder=5, navigation=True)], [
        # From the first second: a tap anywhere, Escape or the pad's start ends the intro.
        obj("SkipAnywhere", [full(), comp("UiImage", color=[0, 0, 0, 0]), comp("UiButton", onClick=[skip]),
                             comp("UiShortcut", action="skip", keys=["Escape", "Joystick Start"], onPressed=[skip])], [
            text("Hint", "Tap to skip", (-130, 36), (240, 40), font=22, color=[1, 1, 1, 0.75], anchor=(1, 0))],
            id="skipanywhere", layer="UI"),
        obj("StoryPanel", [full()], [
            text("Caption", "The city is under attack. One robot can become anything.", (0, -280), (1200, 60), font=30,
                 color="#FFFFFF")], id="storypanel", layer="UI"),
        obj("SkipPanel", [full()], [
            button("SkipButton", "SKIP", (-90, -60), (160, 64), skip,
                   color="#37474F", anchor=(1, 1))], id="skippanel", layer="UI", active=False),
    ], layer="UI")
    return obj("Story", [
        comp("AudioPlayer", enabled=False, clip="audio/missions/story.ogg", playOnEnable=True, volume=1.0,
             bus="speech"),
        comp("Story", flyObject="#ship", storyCamera="#storycam", cameraRot=[50, 0, 0], storyPanel="#storypanel",
             skipPanel="#skippanel", animals=["#runner%d" % i for i in range(len(animals))],
             staticRobots=["#staticrobot%d" % i for i in range(len(robots))], players="#storyplayers"),
    ], [ship, camera, canvas, players] + animals + robots, id="story", active=False, position=[0, 36, 60])


def control_panel(slot):
    form = FORMS[slot]
    children = [text("FormName", FORM_TITLES[slot], (160, 40), (300, 50), font=28, anchor=(0, 0), color="#FFFFFF"),
                text("Hint", "Arrows / WASD to move", (160, 90), (300, 40), font=18, anchor=(0, 0), color="#E0E0E0")]
    extra, _ = forms.panel_children(sys.modules[__name__], slot)
    children += extra + vehicles.drive_controls(sys.modules[__name__], form) + \
        vehicles.view_controls(sys.modules[__name__], form) + vehicle_models.panel_buttons(sys.modules[__name__], form)
    # Out of the focus: every button of a form's panel answers a key and a pad button of its own.
    return obj(form.capitalize() + "Controls", [full(), comp("CanvasGroup", focusable=False)], children,
               id=form + "_controls", layer="UI", active=True)


# The pause panel's table of the controls: (what, action or a fixed key, pad, touch).
CONTROLS_TABLE = [
    ("MOVE", "WASD", "L STICK", "stick, pedals"),
    ("FIRE / ROCKET", "fire", "fire", "FIRE, ROCKET"),
    ("CANNON, SMASH", "cannon", "cannon", "CANNON, SMASH"),
    ("TO THE ROBOT", "to-robot", "to-robot", "ROBOT"),
    ("VIEW, LOOK BACK", "view", "view", "VIEW, BACK"),
    ("PAUSE", "pause", "pause", "II"),
]


def controls_table():
    """The controls, keyboard / pad / touch, on the pause panel: the action table's keys,
    written by ActionLabel so that the player's own bindings show."""
    rows = [obj("Plate", [centered((0, -78), (960, 190)), comp("UiImage", color=[0.02, 0.04, 0.08, 0.88],
                                                                 raycastTarget=False)], layer="UI"),
            obj("Head", [centered((0, 0), (900, 26))], [
        text("What", "", (-330, 0), (240, 26), font=17),
        text("Key", "KEYBOARD", (-110, 0), (180, 26), font=17, color="#FFD54F"),
        text("Pad", "GAMEPAD", (60, 0), (160, 26), font=17, color="#90A4AE"),
        text("Touch", "TOUCH", (270, 0), (240, 26), font=17, color="#E0E0E0")], layer="UI")]
    for i, (what, key, pad, touch) in enumerate(CONTROLS_TABLE):
        cells = [text("What", what, (-330, 0), (240, 26), font=17, color="#E0E0E0")]
        for name, value, x, w, on_pad in (("Key", key, -110, 180, False), ("Pad", pad, 60, 160, True)):
            action = value if value.islower() else None
            shown = (actions_table.glyph(action) if on_pad else actions_table.key(action)) if action else value
            cell = text(name, shown, (x, 0), (w, 26), font=17, color="#FFFFFF")
            if action:
                cell["components"].append(comp("ActionLabel", action=action, pad=on_pad, followDevice=False))
            cells.append(cell)
        cells.append(text("Touch", touch, (270, 0), (240, 26), font=17, color="#E0E0E0"))
        rows.append(obj("Row%d" % i, [centered((0, -26 * (i + 1)), (900, 26))], cells, layer="UI"))
    return obj("ControlsTable", [centered((0, -172), (900, 26))], rows, layer="UI")


def gameplay_canvas():
    controls_row = [control_panel(i) for i in range(len(FORMS))]
    coin_counter = obj("CoinCounter", [rect((0, 1), (0, 1), (170, -50), (300, 60)), comp("UiImage", color=[0, 0, 0, 0.45])],
                       [mesh_icon("CoinIcon", (-120, 0)),
                        obj("CoinText", [rect((0.5, 0.5), (0.5, 0.5), (20, 0), (220, 60)),
                                         comp("UiText", text="0/0", fontSize=20, color="#FFFFFF", alignment="middle-center")],
                            id="coinstext", layer="UI")], layer="UI")
    time_box = obj("TimePanel", [rect((0.5, 1), (0.5, 1), (0, -50), (200, 64)), comp("UiImage", color=[0, 0, 0, 0.45]),
                                 comp("TimeController", timeTM="#timetext",
                                      timeToCompleteLevels=[time_limit(l) for l in range(1, LEVELS + 1)],
                                      timer="#timerwarning")],
                   [obj("TimeText", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (200, 64)),
                                     comp("UiText", text="", fontSize=40, color="#FFFFFF", alignment="middle-center")],
                        id="timetext", layer="UI"),
                    obj("TimerWarning", [comp("AudioPlayer", enabled=False, clip="audio/sfx/timer_tick.wav", loop=True,
                                              playOnEnable=True, volume=0.6)], id="timerwarning")], id="timepanel", layer="UI")
    gameplay = obj("GameplayControls", [full(), comp("CanvasGroup", focusable=False)], forms.hud(sys.modules[__name__]) + [
        vehicles.shared_drive_controls(sys.modules[__name__]),
        coin_counter, time_box,
        # Escape and the pad's start pause the level as this button does (mygamemanager).
        button("PauseButton", "II", (-60, -50), (80, 80), "Paused", color="#37474F", anchor=(1, 1), font=34),
        # Beside the minimap, on the top row: the right edge below the map is the form's (PAINT, VIEW).
        obj("VideoButton", [rect((1, 1), (1, 1), (-365, -50), (150, 56)), comp("UiImage", color="#6A1B9A"),
                            comp("UiButton", interactable=True,
                                 onClick=[binding("novideopopup", component="levelmanager")]),
                            comp("ButtonKey", action="video")],
            [text("Label", "VIDEO", (0, -4), (150, 60), font=22)] + vehicles.action_glyphs(sys.modules[__name__], "video"),
            id="videobtn", layer="UI"),
        challenges_content.hint_text(sys.modules[__name__]),
        text("NoVideoText", "No video available", (0, 120), (600, 50), font=26, color="#FFCDD2", id="novideotext",
             active=False),
    ], id="gameplaycontrols", layer="UI", active=False)

    mission = panel("MissionPanel", "missionpanel", "MISSION", [
        # Clear of the minimap at the top right, which stays up over the panel.
        obj("MissionLine", [centered((0, 40), (720, 200)),
                            comp("UiText", text="", fontSize=34, color="#FFFFFF", alignment="middle-center", wrap=True)],
            id="missionline", layer="UI"),
        challenges_content.mission_tip(sys.modules[__name__]),
        button("StartButton", "START", (0, -180), (280, 90), "Startmission", color="#2E7D32", font=40, main=True),
    ])
    pause = panel("PausePanel", "pausedpanel", "PAUSED", [
        button("ResumeButton", "RESUME", (0, 20), (300, 90), "Resume", main=True),
        button("HomeButton", "HOME", (0, -100), (300, 90), "Home", color="#1565C0"),
        controls_table(),
    ])
    success = panel("SuccessPanel", "successpanel", "MISSION COMPLETE", [
        text("Reward", "+1000 CASH", (0, 90), (600, 60), font=40, color="#FFF176"),
        button("NextButton", "NEXT LEVEL", (0, -30), (340, 90), "Next1", main=True),
        button("LevelsButton", "LEVELS", (0, -250), (300, 70), "Next", color="#00838F", font=26),
        button("RestartButton", "RESTART", (-190, -150), (300, 80), "Restart", color="#EF6C00"),
        button("HomeButton", "HOME", (190, -150), (300, 80), "Home", color="#1565C0"),
    ])
    fail = panel("FailPanel", "failpanel", "MISSION FAILED", [
        button("RestartButton", "RESTART", (0, 0), (320, 90), "Restart", color="#EF6C00", main=True),
        button("HomeButton", "HOME", (0, -120), (320, 90), "Home", color="#1565C0"),
    ], color=(0.3, 0, 0, 0.6))
    timeup = panel("TimeUpPanel", "timeuppanel", "TIME UP", [
        button("RestartButton", "RESTART", (0, 0), (320, 90), "Restart", color="#EF6C00", main=True),
        button("HomeButton", "HOME", (0, -120), (320, 90), "Home", color="#1565C0"),
    ])
    loading = obj("Loading", [full(), comp("UiImage", color="#101820")], [
        text("Label", "LOADING...", (0, 60), (600, 80), font=48),
        image("BarBack", "#37474F", (0, -40), (700, 30)),
        obj("Bar", [centered((0, -40), (700, 30)), comp("UiImage", color="#FFD54F", fillAmount=0.9)], layer="UI"),
    ], id="loading", layer="UI", active=False)

    # Navigable: the arrows, the D-pad and Return reach the mission, pause and end panels; the
    # HUD below them keeps its keys (its panels are out of the focus).
    return obj("GameCanvas", [comp("Canvas", sortOrder=1, navigation=True)],
               controls_row + [gameplay, mission, pause, success, fail, timeup, loading], layer="UI")


COIN_TEXTURE = "textures/menus/coin.png"  # the menu's coin, so that the HUD shows the same coin


def mesh_icon(name, pos):
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), pos, (40, 40)),
                      comp("UiImage", color=[1, 1, 1, 1], texture=COIN_TEXTURE, raycastTarget=False)], layer="UI")


def map_canvas():
    # Under the game canvas: its panels (success, failure, pause) stand over the map.
    return obj("MapCanvas", [comp("Canvas", sortOrder=0), comp("CanvasGroup", alpha=0.0, interactable=False,
                                                                 blocksRaycasts=False)], [
        obj("Minimap", [rect((1, 1), (1, 1), (-150, -150), (260, 260), pivot=(0.5, 0.5)),
                        comp("UiImage", color=[1, 1, 1, 0.15]),
                        comp("MinimapController", mapCamera="#mapcamera", height=80.0, marker="#mapmarker")],
            [obj("Marker", [centered((0, 0), (18, 18)), comp("UiImage", color="#FF1744")], id="mapmarker",
                 layer="UI")], id="minimap", layer="UI"),
    ], id="mapcanvas", layer="UI")


def level_manager(content_paths):
    fields = {
        "levels": content_paths,
        "targets": [targets(l) for l in range(1, LEVELS + 1)],
        "targetcoins": [coin_goal(l) for l in range(1, LEVELS + 1)],
        "players": ["#" + f for f in FORMS],
        "controls": ["#%s_controls" % f for f in FORMS],
        "cameras": ["#%s_cam" % f for f in FORMS],
        "playerpos": ["#start%02d" % l for l in range(1, LEVELS + 1)],
        "minimap": "#minimap",
        "currentplayer": None,
        # The season's place, full or light by device memory (levels 1-10 the first, and so on).
        "places": ["templates/places/%s_full.json" % p for p in places.PLACES],
        "placeslight": ["templates/places/%s_light.json" % p for p in places.PLACES],
        "windance": "#windance",
        "videobtn": "#videobtn",
        "coinstext": "#coinstext",
        "novideotext": "#novideotext",
        "story": "#story",
        "enemycoinsprefab": "templates/coinburst.json",
        "Animals": ["#animal_%s" % n.lower() for n, _, _ in ANIMALS],
        "Animalfortrans": ["#rig_animal_%s" % n.lower() for n, _, _ in ANIMALS],
        "animalavatars": ["anim/level/%s_avatar.json" % n.lower() for n, _, _ in ANIMALS],
        "animalanims": ["anim/level/%s.json" % n.lower() for n, _, _ in ANIMALS],
        "picked": False,
    }
    fields.update(forms.level_manager_fields())
    return obj("LevelManager", [
        comp("AudioPlayer", playOnEnable=False, volume=1.0, essential=True),  # the panels' clicks
        comp("levelmanager", **fields),
        comp("mygamemanager", mapcanvas="#mapcanvas", successpanel="#successpanel", failpanel="#failpanel",
             pausedpanel="#pausedpanel", missionpanel="#missionpanel", gameplaycontrols="#gameplaycontrols",
             timeuppanel="#timeuppanel", loading="#loading", buttonSound="audio/sfx/ui_click.wav", soundchk=True),
        comp("missions", level=0, missionbottom="#missionline", bottomstatements=MISSIONS,
             bottomstatementsaudio=["audio/missions/mission%02d.ogg" % l for l in range(1, LEVELS + 1)]),
    ], id="manager", tag="manager", position=[0, 0, 0])


def windance():
    return obj("WinDance", [], [
        # The robot turns on the spot about its vertical axis, showing itself all round.
        obj("Dancer", [comp("LoopRotation", degreesPerSecond=[0, 90, 0])], [robot_model(driven=False)], position=[0, 0, 0]),
        {"name": "DanceCamera", "position": [0, 4.5, 11], "rotation": [12, 180, 0], "tag": "MainCamera",
         "components": [comp("Camera", fieldOfView=55, clearColor="#FFE082", farClip=300)]},
        mesh("Stage", "cylinder", "#FFD54F", (0, -0.1, 0), (6, 0.1, 6)),
    ], id="windance", active=False, position=[0, 200, 0])


def level_music():
    """The season's calm theme, its tense arrangement in the last minute, the two stingers."""
    seasons = range(1, 5)
    return obj("LevelMusic", [comp("levelmusic", calm=["audio/music/season%d_calm.ogg" % n for n in seasons],
                                   tense=["audio/music/season%d_tense.ogg" % n for n in seasons],
                                   success="audio/music/success.ogg", failure="audio/music/failure.ogg",
                                   clock="#timepanel", successpanel="#successpanel", failpanel="#failpanel",
                                   timeuppanel="#timeuppanel", volume=0.8)], id="levelmusic")


def scene(content_paths):
    objects = [
        obj("SceneRoot", [], id="sceneroot"),  # the level manager puts the season's place here
        level_manager(content_paths),
        level_music(),
        obj("StartMarkers", [], [start_marker(l) for l in range(1, LEVELS + 1)]),
        obj("Forms", [], [form_object(i) for i in range(len(FORMS))]),
        forms.rigs(sys.modules[__name__])[0],
        forms.bursts(),
        windance(),
        story(),
        {"id": "mapcamera", "name": "MapCamera", "position": [0, 80, 0], "rotation": [90, 0, 0],
         "components": [comp("Camera", orthographic=True, orthographicSize=40, clearFlags="depth", depth=10,
                             viewport=[0.78, 0.62, 0.2, 0.35], farClip=300)]},
        map_canvas(),
        gameplay_canvas(),
        obj("FPSDisplay", [comp("FPSDisplay")]),  # the frame-rate line, hidden until F2
    ]
    # Animal models inside the animal form need ids for the level manager.
    for o in objects:
        if o["name"] == "Forms":
            for f in o["children"]:
                if f["name"] == "animal":
                    for child, (n, _, _) in zip(f["children"], ANIMALS):
                        child["id"] = "animal_%s" % n.lower()
    combat_content.arm_scene(objects)
    vehicles.wire_fire_buttons(sys.modules[__name__], objects)
    objects.append(vehicles.switch_handler(sys.modules[__name__]))
    objects.append(level_bot())
    return {"scene": "gameplay", "objects": objects}


def level_bot():
    """The level bot, off until a script switches it on (tests/level/e2e_bot.txt); its
    "Ended" child shows when the level has ended."""
    return obj("LevelBot", [comp("LevelAutopilot", ended="#botended")],
               [obj("Ended", [], id="botended", active=False)], id="levelbot", active=False)


def level_content(level):
    """The level's template, built from its level file."""
    return level_files.template(LEVEL[level]["file"], challenges_content.challenge)


def coin_burst():
    """The coins that leap out of a paying wreck (one of the level's several, placed at the
    wreck when it plays), with a spray of gold sparks."""
    coins = [mesh("Coin%d" % i, "cylinder", "#FFD600", (math.cos(i * 1.257) * 0.6, 1 + 0.25 * i, math.sin(i * 1.257) * 0.6),
                  (0.55, 0.07, 0.55), rotation=(90, 0, 0)) for i in range(5)]
    sparks = comp("ParticleSystem", looping=False, playOnEnable=True, duration=0.2, burstCount=30, emissionRate=0,
                  startLifetime=0.9, startSpeed=7, spreadAngle=35, startSize=0.25, endSize=0.05, gravity=9.0,
                  maxParticles=40, startColor=[1, 0.85, 0.2, 1], endColor=[1, 0.6, 0.1, 0])
    return {"template": obj("CoinBurst", [comp("RewardBurst", showTime=1.2, rise=3.5, spread=1.6, spin=540), sparks],
                            coins, active=False)}


def write(rel, data):
    write_json(CONTENT, rel, data, say=False)


def main():
    global CONTENT
    parser = argparse.ArgumentParser(description="Writes the gameplay scene and its templates.")
    parser.add_argument("--out", default=os.environ.get("FORMSHIFT_OUT", ROOT),
                        help="folder that receives content/ (default: $FORMSHIFT_OUT, else the repository)")
    CONTENT = os.path.join(parser.parse_args().out, "content")
    content_paths = []
    for l in range(1, LEVELS + 1):
        rel = "templates/levels/level%02d.json" % l
        write(rel, level_content(l))
        content_paths.append(rel)
    write("templates/coinburst.json", coin_burst())
    for rel, data in level_files.target_templates().items():
        write(rel, data)
    write(vehicles.SWITCH_TEMPLATE, vehicles.switch_zone_template(sys.modules[__name__]))
    combat_content.write_assets(lambda rel, data: write(rel, vehicles.dress_traffic(rel, data)))
    me = sys.modules[__name__]
    extra = forms.files(me)
    extra.update(forms.rigs(me)[1])
    for slot in range(len(FORMS)):
        extra.update(forms.panel_children(me, slot)[1])
    for rel, data in sorted(extra.items()):
        if isinstance(data, bytes):
            write_bytes(CONTENT, rel, data)
        else:
            write(rel, data)
    for rel, data in list(animal_assets().items()) + list(vehicle_models.files().items()):
        write(rel, data)
    write("scenes/gameplay.json", scene(content_paths))
    print("wrote %s/scenes/gameplay.json, %d level templates" % (os.path.relpath(CONTENT), LEVELS))


if __name__ == "__main__":
    main()
