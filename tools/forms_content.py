"""The forms' part of the "gameplay" content, used by tools/make_gameplay.py:

- the transformation rigs (the old form's parts flying apart, the new form's assembling,
  sparks, a flash and a sound) and their animation controllers in content/anim/forms/;
- each form's transformation buttons (with the form's icon and its key) and the colour
  menus of the robot, car, toy and tank panels;
- the pickup receiver on every form, the on-screen flashes and the pickup bursts;
- coins, health packs and animal tokens (content/templates/coin.json and templates/pickups/), each
  level's power-up rotation (from the level table) and what each level places;
- the skin colour schemes: body materials and skin textures of the re-skinnable forms,
  and the forms' icons (content/materials/forms/, content/textures/forms/).
"""
import math
import os
import struct
import zlib
from scene_parts import comp, obj
import actions_table

FORMS = ["robot", "animal", "car", "flyingcar", "toy", "tank", "rickshaw"]


# Transformation and pickup sounds, from the effects set (tools/sfx/make_sfx.py).
WHOOSH = "audio/sfx/transform_whoosh.wav"
CLANK = "audio/sfx/transform_clank.wav"
COIN_SOUND = "audio/sfx/coin.wav"
HEALTH_SOUND = "audio/sfx/health.wav"
TOKEN_SOUND = "audio/sfx/token.wav"

# --- colour schemes --------------------------------------------------------------------------

# Re-skinnable forms: the level manager's material and skin fields, the parts of the model
# that wear the body material, and one colour per scheme (the same scheme number paints
# every form: 0 factory, 1 fire, 2 jungle, 3 midnight, 4 arctic).
SCHEMES = ["FACTORY", "FIRE", "JUNGLE", "NIGHT", "ARCTIC"]
# The forms whose model is one mesh that wears its skin on the painted parts only: their
# texture's right quarter stays plain white, where the model lays every other part
# (tools/models/toybox.py, skin_uvs), so the skin colours the paint and nothing else.
PLAIN_QUARTER = ("robot", "car")
SKINS = {
    "robot": ("robobodymat", "roboskins", ("RobotBody",), ["#1E88E5", "#E53935", "#43A047", "#263238", "#ECEFF1"]),
    "car": ("carbodymat", "carskins", ("CarBody",), ["#E53935", "#FF8F00", "#2E7D32", "#37474F", "#FAFAFA"]),
    "flyingcar": ("wingmat", "wingskins", ("WingL", "WingR"), ["#6A1B9A", "#FF7043", "#689F38", "#212121", "#B3E5FC"]),
    "toy": ("toymat", "toyskins", ("Body",), ["#FDD835", "#F4511E", "#9CCC65", "#5E35B1", "#E0F7FA"]),
    "tank": ("tankmat", "tankskins", ("Hull", "Turret"), ["#558B2F", "#BF360C", "#33691E", "#263238", "#CFD8DC"]),
}


def material_path(form):
    return "materials/forms/%s_body.json" % form


def skin_path(form, i):
    return "textures/forms/%s_skin%d.png" % (form, i)


def png(width, height, pixel):
    """A small RGB PNG; pixel(x, y) gives (r, g, b)."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rgb(color):
    return tuple(int(color[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def skin_png(color, scheme, plain_quarter=False):
    """A body skin: the scheme's colour with panel seams, a racing stripe and a scheme mark;
    with `plain_quarter`, its right quarter (x from 48 of 64) shows white.

    The body materials wear one texture as albedo, as detail (multiplied in at twice its
    value) and, faintly, as emission, so a texel t shows about 2*t*t: each texel stores
    sqrt(c / 2) for the colour c that should show."""
    base = rgb(color)
    lum = 0.3 * base[0] + 0.59 * base[1] + 0.11 * base[2]
    stripe = tuple(min(1.0, c * 0.35 + 0.65) if lum < 0.6 else c * 0.45 for c in base)
    seam = tuple(c * 0.55 for c in base)

    def shown(x, y):
        if plain_quarter and x >= 48:
            return (1.0, 1.0, 1.0)
        c = base
        if 26 <= x <= 37:
            c = stripe
        if x % 16 == 0 or y % 21 == 0:
            c = seam
        # The scheme's mark: chevrons on fire, dots on jungle, a thin line on night, frost on arctic.
        if scheme == 1 and (x + y) % 12 < 2:
            c = tuple(min(1.0, v * 1.25) for v in c)
        if scheme == 2 and (x % 8 - 4) ** 2 + (y % 8 - 4) ** 2 < 3:
            c = tuple(v * 0.7 for v in c)
        if scheme == 3 and y % 32 == 16:
            c = (0.0, 0.9, 1.0)
        if scheme == 4 and (x * 7 + y * 13) % 29 == 0:
            c = (1.0, 1.0, 1.0)
        return c

    def stored(x, y):
        return tuple(int(round(255 * math.sqrt(max(0.0, min(1.0, v)) / 2))) for v in shown(x, y))
    return png(64, 64, stored)


def body_material(form):
    skin = skin_path(form, 0)
    return {"color": [1, 1, 1, 1], "emissionColor": [0.12, 0.12, 0.12],
            "textures": {"_MainTex": skin, "_EmissionMap": skin, "_DetailAlbedoMap": skin}}


def dress(parts, form):
    """Puts the form's body material on the parts of its model that wear it."""
    if form not in SKINS:
        return parts
    for p in parts:
        if p["name"] in SKINS[form][2]:
            p["components"][0]["fields"]["material"] = material_path(form)
    return parts


def level_manager_fields():
    """What the level manager holds of the forms: rigs, power-ups, materials and skins."""
    fields = {
        # Rig slots: 0 and 1 share the animal rig, which its controller plays both ways.
        "Trans": ["#rig_animal", "#rig_animal", "#rig_car", "#rig_carback", "#rig_toy", "#rig_tank", "#rig_rickshaw"],
        "animaltrans": "#rig_animal",
        "toytrans": "#rig_toy",
        "tankanim": "#rig_tank",
        "rcolourmenu": "#robot_colours",
        "ccolourmenu": "#car_colours",
        "tcolourmenu": "#toy_colours",
        "tkcolormenu": "#tank_colours",
    }
    for form, (mat, skins, _, colours) in SKINS.items():
        fields[mat] = material_path(form)
        fields[skins] = [skin_path(form, i) for i in range(len(colours))]
    return fields


# --- footsteps ---------------------------------------------------------------------------------

# The step sounds of the effects set (tools/sfx/make_sfx.py): soft thuds for feet and paws, a
# thud with a metal clink for the robots; each walker plays its three in turn.
FOOT_STEPS = ["audio/sfx/footstep_%d.wav" % i for i in (1, 2, 3)]
ROBOT_STEPS = ["audio/sfx/robot_step_%d.wav" % i for i in (1, 2, 3)]


def footsteps(id_, sounds, volume, model="Model", shin=None, dust=4):
    """What answers a walker's run clips (their Footstep events, "left" and "right", as each
    foot lands): a quiet step sound from the landing foot and a small puff of dust there.
    `shin`: the length of the model's shin bones (m, from the knee down to the sole), for a
    model whose clips name the robot's legs (Hips/Thigh.L/Shin.L ...) below `model`; without
    it the step comes from the walker's own position. Returns the component for the walker
    and the dust's object (a child of the walker, id `id_`)."""
    fields = {"footstepSounds": sounds, "footstepVolume": volume, "footstepDust": "#" + id_, "dustCount": dust}
    if shin is not None:
        legs = model + "/Armature/Hips/Thigh.%s/Shin.%s"
        fields.update(leftPart=legs % ("L", "L"), rightPart=legs % ("R", "R"), footOffset=[0, round(shin - 0.04, 3), 0])
    puff = obj("StepDust", [comp("ParticleSystem", playOnEnable=False, looping=False, emissionRate=0, startLifetime=0.5,
                                 startSpeed=0.6, spreadAngle=80, startSize=0.14, endSize=0.4, gravity=-0.4,
                                 startColor=[0.86, 0.8, 0.68, 0.7], endColor=[0.86, 0.8, 0.68, 0], maxParticles=dust * 4)],
               id=id_)
    return comp("AnimationEventEffects", **fields), puff


# --- the rigs --------------------------------------------------------------------------------

def _part_tracks(group, part, t0, t1, out, seed):
    """Keys that carry one part from its place out to a scattered spot and down to nothing
    (t0 < t1), or back from there into place (t0 > t1)."""
    px, py, pz = part.get("position", [0, 0, 0])
    sx, sy, sz = part.get("scale", [1, 1, 1])
    rx, ry, rz = part.get("rotation", [0, 0, 0])
    a = seed * 2.399  # golden-angle spread so the parts fly in every direction
    dx, dz = math.cos(a) * 2.6, math.sin(a) * 2.6
    far = [round(px + dx, 3), round(py + 1.8 + (seed % 3) * 0.6, 3), round(pz + dz, 3)]
    near = [px, py, pz]
    spin = [rx + 200 + 40 * (seed % 4), ry + 160, rz + 90]
    path = group + "/" + part["name"]
    lo, hi = min(t0, t1), max(t0, t1)
    going = t0 < t1
    first, last = (near, far) if going else (far, near)
    r_first, r_last = ([rx, ry, rz], spin) if going else (spin, [rx, ry, rz])
    r = lambda v: [round(x, 3) for x in v]
    out.append({"path": path, "property": "position", "keys": [[lo] + r(first), [hi] + r(last)]})
    out.append({"path": path, "property": "rotation", "keys": [[lo] + r(r_first), [hi] + r(r_last)]})
    # Shrinking happens in the second half of a break-up, growing in the first half of an assembly.
    mid = round(lo + (hi - lo) * (0.55 if going else 0.45), 3)
    if not going:
        skeys = [[lo, 0, 0, 0], [mid, sx, sy, sz], [hi, sx, sy, sz]]
    else:
        skeys = [[lo, sx, sy, sz], [mid, sx, sy, sz], [hi, 0, 0, 0]]
    out.append({"path": path, "property": "scale", "keys": skeys})


def _group_tracks(group, t0, t1, out):
    """A whole model (the animal, whose parts differ per animal) spun and scaled as one."""
    going = t0 < t1
    lo, hi = min(t0, t1), max(t0, t1)
    out.append({"path": group, "property": "scale",
                "keys": [[lo, 1, 1, 1], [hi, 0, 0, 0]] if going else [[lo, 0, 0, 0], [hi, 1, 1, 1]]})
    out.append({"path": group, "property": "rotation",
                "keys": [[lo, 0, 0, 0], [hi, 0, 540, 0]] if going else [[lo, 0, -540, 0], [hi, 0, 0, 0]]})
    out.append({"path": group, "property": "position",
                "keys": [[lo, 0, 0, 0], [hi, 0, 1.5, 0]] if going else [[lo, 0, 1.5, 0], [hi, 0, 0, 0]]})


def _clip(length, leaving, arriving):
    """One pass of a rig: `leaving` (group, parts or None) breaks up over the first half,
    a flash at the middle, `arriving` assembles over the second half."""
    tracks = []
    a0, a1 = 0.05 * length, 0.5 * length
    b0, b1 = 0.45 * length, 0.92 * length
    for side, (t0, t1) in ((leaving, (a0, a1)), (arriving, (b1, b0))):
        group, parts = side
        # The group is shown for its half only.
        on = [[0, 1], [round(a1, 3), 0]] if t0 < t1 else [[0, 0], [round(b0, 3), 1]]
        tracks.append({"path": group, "property": "active", "keys": on})
        if parts is None:
            _group_tracks(group, round(t0, 3), round(t1, 3), tracks)
        else:
            for i, p in enumerate(parts):
                _part_tracks(group, p, round(t0, 3), round(t1, 3), tracks, i + (0 if t0 < t1 else 7))
    m = round(0.5 * length, 3)
    tracks.append({"path": "Flash", "property": "scale",
                   "keys": [[0, 0, 0, 0], [round(0.4 * length, 3), 0.3, 0.3, 0.3], [m, 1.2, 1.2, 1.2],
                            [round(0.6 * length, 3), 0, 0, 0]]})
    tracks.append({"path": "Ring", "property": "scale",
                   "keys": [[0, 0.5, 0.05, 0.5], [m, 3.4, 0.05, 3.4], [round(0.95 * length, 3), 0, 0.05, 0]]})
    tracks.append({"path": "Ring", "property": "rotation", "keys": [[0, 0, 0, 0], [length, 0, 720, 0]]})
    # The rig's own camera swings a quarter round the transformation while it plays.
    tracks.append({"path": "Pivot", "property": "rotation", "keys": [[0, 0, -35, 0], [length, 0, 55, 0]]})
    return {"length": round(length, 3), "loop": False, "tracks": tracks,
            "events": [{"time": m, "operation": "play"}]}


def rig_controller(name, states):
    """states: name -> clip. Each state returns to an empty "idle" at its end, so playing it
    again starts it from the beginning."""
    clips = {s: c for s, c in states.items()}
    layer_states = [{"name": "idle"}] + [{"name": s, "clip": s} for s in states]
    transitions = [{"from": s, "to": "idle", "exitTime": 1} for s in states]
    return {"controller": name, "clips": clips,
            "layers": [{"name": "Base", "default": "idle", "states": layer_states, "transitions": transitions}]}


# Delay of each rig's transformation (seconds): its clips end a little before the new form shows.
RIG_TIMES = {"animal": (5, 5), "toy": (5, 5), "tank": (5, 5), "car": (4,), "carback": (4,), "rickshaw": (2, 1.5)}


def rigs(g):
    """The rig objects and their controllers. `g` is tools/make_gameplay (models, animals)."""
    robot = lambda: g.model("robot")  # one skinned model: it spins and shrinks (or grows) as a whole
    objects, files = [], {}

    def rig(key, other_group, other_parts, states, auto):
        children = [obj("Robot", [], robot()), other_group,
                    obj("Flash", [comp("MeshRenderer", mesh="sphere", material="materials/forms/flash.json")],
                        scale=[0, 0, 0], position=[0, 1.5, 0]),
                    obj("Ring", [comp("MeshRenderer", mesh="cylinder", material="materials/forms/flash.json")],
                        scale=[0, 0.05, 0], position=[0, 0.2, 0]),
                    obj("Sparks", [comp("ParticleSystem", duration=0.6, looping=True, playOnEnable=True,
                                        startLifetime=0.7, startSpeed=7.0, spreadAngle=80, startSize=0.22,
                                        endSize=0.02, startColor=[1.0, 0.9, 0.4, 1], endColor=[1.0, 0.35, 0.05, 0],
                                        emissionRate=70, maxParticles=120, gravity=9.0)], position=[0, 1.4, 0]),
                    # The whoosh starts with the rig; the clank (on the rig) at the flash.
                    obj("Whoosh", [comp("AudioPlayer", clip=WHOOSH, playOnEnable=True, volume=1.0)]),
                    # No form's camera is on while a rig plays: the rig shows itself.
                    obj("Pivot", [], [{"name": "Camera", "position": [0, 4.5, -9.5], "rotation": [16, 0, 0],
                                       "tag": "MainCamera", "components": [
                                           comp("Camera", fieldOfView=60, clearColor="#87CEEB", farClip=600, depth=0)]}],
                        rotation=[0, -35, 0])]
        comps = [comp("AnimationController", controller="anim/forms/rig_%s.json" % key),
                 comp("AudioPlayer", clip=CLANK, playOnEnable=False, volume=0.9)]
        if auto:
            comps.append(comp("RigAutoPlay", states=list(states)))
        files["anim/forms/rig_%s.json" % key] = rig_controller("rig_" + key, states)
        objects.append(obj("Rig_" + key, comps, children, id="rig_" + key, active=False))

    def two_way(key, other, other_parts, auto=False):
        to_time, back_time = RIG_TIMES[key]
        grp = obj("Other", [], other_parts)
        rig(key, grp, other_parts, {
            "rt": _clip(to_time * 0.92, ("Robot", None), ("Other", other_parts)),
            "rt1": _clip(back_time * 0.92, ("Other", other_parts), ("Robot", None)),
        }, auto)

    animals = [g.animal_model("Rig" + n, n, s, False) for n, _, s in g.ANIMALS]
    for child, (n, _, _) in zip(animals, g.ANIMALS):
        child["id"] = "rig_animal_%s" % n.lower()
    rig("animal", obj("Other", [], animals), None, {
        "rt": _clip(5 * 0.92, ("Robot", None), ("Other", None)),
        "rt1": _clip(5 * 0.92, ("Other", None), ("Robot", None)),
    }, False)
    # The toy is one skinned model: it spins and grows as a whole, like the animals.
    rig("toy", obj("Other", [], [g.toy_model(driven=False)]), None, {
        "rt": _clip(RIG_TIMES["toy"][0] * 0.92, ("Robot", None), ("Other", None)),
        "rt1": _clip(RIG_TIMES["toy"][1] * 0.92, ("Other", None), ("Robot", None)),
    }, False)
    two_way("tank", "tank", dress(g.model("tank"), "tank"))
    two_way("rickshaw", "rickshaw", g.model("rickshaw"), auto=True)
    car = dress(g.model("car"), "car")
    # The car's two rigs play by themselves, one way each.
    rig("car", obj("Other", [], car), car, {"rt": _clip(4 * 0.92, ("Robot", None), ("Other", car))}, True)
    rig("carback", obj("Other", [], car), car, {"rt1": _clip(4 * 0.92, ("Other", car), ("Robot", None))}, True)
    files["materials/forms/flash.json"] = {"color": [1.0, 0.96, 0.78, 1], "shader": "unlit"}
    return obj("TransformRigs", [], objects), files


# --- control panels --------------------------------------------------------------------------

# Buttons of each form's panel: (label, the form it reaches, operation, action). The keys
# and pad buttons are the action table's (content/tables/actions.json): from the robot the
# digits and the D-pad, back to the robot R and the right stick's click, between the car and
# the flying car F and the left stick's click.
TRANSFORM_BUTTONS = {
    "robot": [("ANIMAL", "animal", "RobotoTiger", "to-animal"), ("CAR", "car", "RobotoCar", "to-car"),
              ("TOY", "toy", "RobotoToy", "to-toy"), ("TANK", "tank", "RobotoTank", "to-tank"),
              ("RICKSHAW", "rickshaw", "RobotoRikshaw", "to-rickshaw")],
    "animal": [("ROBOT", "robot", "TigertoRobot", "to-robot")],
    "car": [("ROBOT", "robot", "CartoRobot", "to-robot"), ("FLY", "flyingcar", "CartoFlyingCar", "fly")],
    "flyingcar": [("CAR", "car", "FlyingCartoCar", "fly")],
    "toy": [("ROBOT", "robot", "ToytoRobot", "to-robot")],
    "tank": [("ROBOT", "robot", "TanktoRobot", "to-robot")],
    "rickshaw": [("ROBOT", "robot", "Rikshaw_to_Robot", "to-robot")],
}

# The colour swatches' actions, in scheme order: over the form buttons while the colour menu
# is open (their ButtonKey's priority takes the D-pad from the form buttons).
SWATCH_ACTIONS = ["colour-%d" % (n + 1) for n in range(5)]


def pad_cap(g, action):
    """The grey gamepad cap at the top left of a button, on the action's binding."""
    label = actions_table.glyph(action)
    w = max(28, 12 + 10 * len(label))
    text = g.text("Label", label, (0, 0), (w, 22), font=14, color="#101820")
    text["components"].append(actions_table.label(comp, action, True))
    return obj("Pad", [g.rect((0, 1), (0, 1), (w / 2 + 2, -14), (w, 22)), comp("UiImage", color="#90A4AE")],
               [text], layer="UI")


def key_cap(g, action, w=28, h=24, x=-16, y=-14, font=16):
    """The yellow key cap at the top right of a button, on the action's binding."""
    text = g.text("Label", actions_table.key(action), (0, 0), (w, h), font=font, color="#101820")
    text["components"].append(actions_table.label(comp, action))
    return obj("Key", [g.rect((1, 1), (1, 1), (x, y), (w, h)), comp("UiImage", color="#FFD54F")], [text], layer="UI")


def icon_path(form):
    return "textures/forms/icon_%s.png" % form


def transform_buttons(g, form):
    """A column on the left edge: each button shows the form it turns into, its name and key."""
    out = []
    for i, (label, target, op, action) in enumerate(TRANSFORM_BUTTONS[form]):
        b = {"target": "#manager", "component": "levelmanager", "operation": op, "argument": ""}
        out.append(obj("To" + target.capitalize(), [
            g.rect((0, 0.5), (0, 0.5), (66, 150 - 88 * i), (108, 80)),
            comp("UiImage", color=[0.05, 0.1, 0.16, 0.72]),
            comp("UiButton", interactable=True, onClick=[b]),
            comp("ButtonKey", action=action)], [
            obj("Icon", [g.rect((0.5, 0.5), (0.5, 0.5), (0, 8), (52, 52)),
                         comp("UiImage", texture=icon_path(target), color=[1, 1, 1, 1], raycastTarget=False)],
                layer="UI"),
            g.text("Label", label, (0, -29), (108, 20), font=14, color="#FFFFFF"),
            key_cap(g, action),
            pad_cap(g, action),
        ], layer="UI"))
    return out


def colour_menu(g, form):
    """The paint button and the colour menu of a robot, car, toy or tank panel: "open" shows
    the scheme swatches one after another, "close" hides them again."""
    colours = SKINS[form][3]
    n = len(colours)
    swatches = []
    for n, c in enumerate(colours):
        b = {"target": "#manager", "component": "levelmanager", "operation": "rccolours", "argument": str(n)}
        action = SWATCH_ACTIONS[n]
        swatches.append(obj("Colour%d" % n, [g.rect((0, 0.5), (0, 0.5), (8 + 54 + 112 * n, 0), (108, 48)),
                                             comp("UiImage", color=c), comp("UiButton", interactable=True, onClick=[b]),
                                             comp("ButtonKey", action=action, priority=1)],
                            [g.text("Label", SCHEMES[n], (0, -6), (108, 48), font=16,
                                    color="#101820" if sum(rgb(c)) > 2.2 else "#FFFFFF"),
                             key_cap(g, action, 20, 20, -12, -11, 13),
                             pad_cap(g, action)],
                            layer="UI", active=False))
    n = len(colours)
    open_tracks = [{"path": "Colour%d" % i, "property": "active", "keys": [[0.06 * i, 1]]} for i in range(n)]
    close_tracks = [{"path": "Colour%d" % i, "property": "active", "keys": [[0.05 * (n - 1 - i), 0]]} for i in range(n)]
    frame_on = {"path": "Frame", "property": "active", "keys": [[0, 1]]}
    frame_off = {"path": "Frame", "property": "active", "keys": [[0.05 * n, 0]]}
    controller = {"controller": "colourmenu_" + form, "clips": {
        "open": {"length": 0.06 * n, "tracks": [frame_on] + open_tracks},
        "close": {"length": 0.05 * n, "tracks": [frame_off] + close_tracks},
        "hidden": {"length": 0.01, "tracks": [{"path": "Frame", "property": "active", "keys": [[0, 0]]}] +
                   [{"path": "Colour%d" % i, "property": "active", "keys": [[0, 0]]} for i in range(n)]}},
        "layers": [{"name": "Base", "default": "hidden", "states": [
            {"name": "hidden", "clip": "hidden"}, {"name": "open", "clip": "open"}, {"name": "close", "clip": "close"}]}]}
    # A strip under the timer: it opens by itself for 3 s when a mission starts, so it must not
    # cover the driving and fire buttons at the bottom or the form buttons at the sides.
    menu = obj("ColourMenu", [g.rect((0.5, 1), (0.5, 1), (0, -118), (16 + 112 * n, 60)),
                              comp("AnimationController", controller="anim/forms/colourmenu_%s.json" % form)],
               [obj("Frame", [g.rect((0, 0), (1, 1)), comp("UiImage", color=[0.05, 0.1, 0.16, 0.7])], layer="UI",
                    active=False)] + swatches,
               id=form + "_colours", layer="UI")
    paint = {"target": "#manager", "component": "levelmanager", "operation": "colormenu", "argument": ""}
    button = obj("PaintButton", [g.rect((1, 0.5), (1, 0.5), (-70, -18), (120, 52)), comp("UiImage", color="#5D4037"),
                                 comp("UiButton", interactable=True, onClick=[paint]),
                                 comp("ButtonKey", action="paint")],
                 [g.text("Label", "PAINT", (-8, -9), (100, 60), font=18),
                  key_cap(g, "paint", 24, 22, -14, -12, 14),
                  pad_cap(g, "paint")], layer="UI")
    return [menu, button], {"anim/forms/colourmenu_%s.json" % form: controller}


def panel_children(g, slot):
    """What the forms add to a form's control panel."""
    form = FORMS[slot]
    out = transform_buttons(g, form)
    files = {}
    if form in ("robot", "car", "toy", "tank"):
        menu, files = colour_menu(g, form)
        out += menu
    return out, files


# --- icons -----------------------------------------------------------------------------------

def _icon(form):
    """A 64x64 silhouette of a form, white on transparent-looking dark blue, so a button can
    be read at a glance."""
    shapes = {  # rectangles (x0, y0, x1, y1) and circles (cx, cy, r) in a 64 grid, y down
        "robot": ([(24, 6, 40, 18), (18, 20, 46, 40), (10, 21, 16, 38), (48, 21, 54, 38), (21, 42, 29, 60),
                   (35, 42, 43, 60)], []),
        "animal": ([(12, 24, 46, 38), (14, 38, 19, 56), (39, 38, 44, 56), (22, 38, 27, 54), (32, 38, 37, 54)],
                   [(50, 24, 9), (56, 15, 3)]),
        "car": ([(6, 30, 58, 44), (16, 20, 46, 31)], [(17, 46, 7), (47, 46, 7)]),
        "flyingcar": ([(10, 30, 54, 40), (20, 22, 44, 31), (0, 33, 12, 37), (52, 33, 64, 37)],
                      [(20, 46, 5), (44, 46, 5)]),
        "toy": ([(28, 2, 36, 12)], [(32, 34, 18), (32, 12, 4)]),
        "tank": ([(8, 38, 56, 54), (14, 28, 42, 38), (40, 30, 62, 34)], [(14, 46, 6), (50, 46, 6)]),
        "rickshaw": ([(14, 20, 48, 42), (12, 16, 50, 20), (46, 28, 58, 42)], [(18, 46, 6), (52, 46, 5)]),
    }
    rects, circles = shapes[form]

    def pixel(x, y):
        inside = any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in rects) or \
            any((x - cx) ** 2 + (y - cy) ** 2 <= r * r for cx, cy, r in circles)
        return (255, 255, 255) if inside else (22, 40, 58)
    return png(64, 64, pixel)


# --- pickups ---------------------------------------------------------------------------------

def coin_template():
    """A coin: a gold disc 1.5 m across standing upright at eye height, spinning about its
    vertical axis, with a glint that flashes on its rim and a gold pad below it that marks
    it on the minimap."""
    glint_clip = {"length": 1.6, "loop": True, "tracks": [
        {"path": "Spin/Glint", "property": "scale",
         "keys": [[0, 0, 0, 0], [1.2, 0, 0, 0], [1.32, 0.5, 0.5, 0.5], [1.45, 0, 0, 0]]}]}
    return {"template": obj("Coin", [
        comp("SphereCollider", isTrigger=True, radius=1.4, center=[0, 1.3, 0]),
        comp("AnimationController", controller="anim/forms/coin_glint.json")], [
        obj("Spin", [comp("LoopRotation", degreesPerSecond=[0, 150, 0])], [
            obj("Disc", [comp("MeshRenderer", mesh="cylinder", material="materials/forms/coin.json")],
                position=[0, 1.3, 0], rotation=[90, 0, 0], scale=[1.5, 0.16, 1.5]),
            obj("Face", [comp("MeshRenderer", mesh="cylinder", material="materials/forms/coin_face.json")],
                position=[0, 1.3, 0], rotation=[90, 0, 0], scale=[1.0, 0.2, 1.0]),
            obj("Glint", [comp("MeshRenderer", mesh="sphere", material="materials/forms/glint.json",
                               castShadows=False)], position=[0.45, 1.85, 0.12], scale=[0, 0, 0]),
        ]),
        obj("MapPad", [comp("MeshRenderer", mesh="cylinder", material="materials/forms/coin_pad.json",
                            castShadows=False)], position=[0, 0.04, 0], scale=[2.4, 0.02, 2.4]),
    ], tag="coin", layer="Pickup")}, {"length": 1.6, "clip": glint_clip}


def _pickup(name, tag, body, pad_material, light):
    return {"template": obj(name, [comp("SphereCollider", isTrigger=True, radius=1.5, center=[0, 1.2, 0])], [
        obj("Spin", [comp("LoopRotation", degreesPerSecond=[0, 90, 0])], body),
        obj("Beam", [comp("MeshRenderer", mesh="cylinder", material=light, castShadows=False)],
            position=[0, 3.0, 0], scale=[0.25, 3.0, 0.25]),
        obj("MapPad", [comp("MeshRenderer", mesh="cylinder", material=pad_material, castShadows=False)],
            position=[0, 0.04, 0], scale=[2.6, 0.02, 2.6]),
    ], tag=tag, layer="Pickup")}


def health_template():
    """A health pack: a white case with a red cross, turning, under a red beam of light."""
    return _pickup("HealthPack", "health", [
        obj("Case", [comp("MeshRenderer", mesh="box", color="#FAFAFA")], position=[0, 1.2, 0], scale=[1.2, 0.9, 0.7]),
        obj("CrossV", [comp("MeshRenderer", mesh="box", material="materials/forms/health_cross.json")],
            position=[0, 1.2, 0], scale=[0.25, 0.7, 0.74]),
        obj("CrossH", [comp("MeshRenderer", mesh="box", material="materials/forms/health_cross.json")],
            position=[0, 1.2, 0], scale=[0.7, 0.25, 0.74]),
    ], "materials/forms/health_pad.json", "materials/forms/health_beam.json")


def token_template():
    """An animal token: a purple medal with a paw of four toes and a pad, turning."""
    paw = [obj("Pad", [comp("MeshRenderer", mesh="sphere", material="materials/forms/token_paw.json")],
               position=[0, 1.1, 0.1], scale=[0.45, 0.38, 0.2])]
    for i, (x, y) in enumerate([(-0.3, 1.45), (-0.1, 1.58), (0.1, 1.58), (0.3, 1.45)]):
        paw.append(obj("Toe%d" % i, [comp("MeshRenderer", mesh="sphere", material="materials/forms/token_paw.json")],
                       position=[x, y, 0.1], scale=[0.16, 0.18, 0.16]))
    return _pickup("AnimalToken", "monster", [
        obj("Medal", [comp("MeshRenderer", mesh="cylinder", material="materials/forms/token.json")],
            position=[0, 1.3, 0], rotation=[90, 0, 0], scale=[1.3, 0.14, 1.3])] + paw,
        "materials/forms/token_pad.json", "materials/forms/token_beam.json")


PICKUP_MATERIALS = {
    "materials/forms/coin.json": {"color": [1.0, 0.78, 0.1, 1], "emissionColor": [0.35, 0.25, 0.0]},
    "materials/forms/coin_face.json": {"color": [1.0, 0.9, 0.35, 1], "emissionColor": [0.45, 0.35, 0.05]},
    "materials/forms/glint.json": {"color": [1, 1, 0.9, 1], "shader": "unlit"},
    "materials/forms/coin_pad.json": {"color": [1.0, 0.8, 0.1, 0.9], "shader": "unlit"},
    "materials/forms/health_cross.json": {"color": [0.9, 0.1, 0.1, 1], "emissionColor": [0.5, 0.0, 0.0]},
    "materials/forms/health_pad.json": {"color": [0.95, 0.2, 0.2, 0.9], "shader": "unlit"},
    "materials/forms/health_beam.json": {"color": [1.0, 0.45, 0.45, 0.5], "shader": "unlit"},
    "materials/forms/token.json": {"color": [0.55, 0.2, 0.75, 1], "emissionColor": [0.2, 0.05, 0.3]},
    "materials/forms/token_paw.json": {"color": [1, 1, 1, 1], "emissionColor": [0.3, 0.3, 0.3]},
    "materials/forms/token_pad.json": {"color": [0.6, 0.25, 0.85, 0.9], "shader": "unlit"},
    "materials/forms/token_beam.json": {"color": [0.8, 0.5, 1.0, 0.5], "shader": "unlit"},
}

# The power-ups a level's table row may list, by kind. The level manager offers them near
# the player in the row's order: every form is offered the first two; the animal goes on
# through the rest.
POWERUP_TEMPLATES = {"health": "templates/pickups/health.json", "monster": "templates/pickups/token.json",
                     "coin": "templates/coin.json"}


def level_powerups(kinds):
    """A level's power-up rotation: its "Powerups" object, whose children the level manager
    takes in order, waiting hidden far below the city until the first check brings one in."""
    return obj("Powerups", [], [
        {"name": "Powerup%d" % i, "template": POWERUP_TEMPLATES[kind], "active": False, "position": [0, 0, -300]}
        for i, kind in enumerate(kinds)])


def level_pickups(level, start, ahead):
    """Health packs and animal tokens of a level, laid beside its coin route: a token at the
    route's start (the animal changes at once), health packs further out, and more of both
    in later levels, where the fight is harder."""
    sx, _, sz = start
    out = []
    tokens = 2 + (level - 1) // 10
    packs = 2 + (level - 1) // 8
    # Between the coins of the straight line, a little to the side, then on out beyond the arc.
    for i in range(tokens):
        side = -1 if i % 2 == 0 else 1
        out.append({"name": "Token%02d" % (i + 1), "template": "templates/pickups/token.json",
                    "position": [round(sx + side * 1.2, 2), 0, round(sz + 9 + 18 * i, 2)]})
    for i in range(packs):
        side = 1 if i % 2 == 0 else -1
        out.append({"name": "Health%02d" % (i + 1), "template": "templates/pickups/health.json",
                    "position": [round(sx + side * 1.2, 2), 0, round(sz + 14 + 18 * i, 2)]})
    return out


# --- the forms' receivers and the flashes ----------------------------------------------------

def receiver(slot):
    """The pickup receiver of a form, its capsule for the pickups' triggers and the spot ahead
    of it where power-ups are placed."""
    return [comp("CharacterController", radius=0.9, height=2.4, stepOffset=0.4, center=[0, 1.2, 0]),
            comp("newpick", healthimg="#healthflash", coinimg="#coinflash", coins="#coinrain",
                 healthbar="#healthbar", spawnpos="#%s_spawn" % FORMS[slot], coinburst="#coinburst",
                 healthburst="#healthburst", tokenburst="#tokenburst", coinsound=COIN_SOUND,
                 healthsound=HEALTH_SOUND, tokensound=TOKEN_SOUND)]


def spawn_point(slot):
    return obj("PickupSpawn", [], id="%s_spawn" % FORMS[slot], position=[0, 0, 9])


def bursts():
    def burst(id_, name, start, end):
        return obj(name, [comp("ParticleSystem", duration=0.5, looping=False, playOnEnable=False, startLifetime=0.8,
                               startSpeed=6.0, spreadAngle=70, startSize=0.35, endSize=0.05, startColor=start,
                               endColor=end, emissionRate=0, maxParticles=64, gravity=6.0)], id=id_)
    return obj("PickupBursts", [], [
        burst("coinburst", "CoinBurst", [1.0, 0.85, 0.2, 1], [1.0, 0.6, 0.0, 0]),
        burst("healthburst", "HealthBurst", [1.0, 0.3, 0.3, 1], [1.0, 1.0, 1.0, 0]),
        burst("tokenburst", "TokenBurst", [0.8, 0.45, 1.0, 1], [1.0, 1.0, 1.0, 0]),
    ])


def hud(g):
    """The health bar and the pickup flashes on the gameplay controls."""
    bar = obj("HealthBar", [g.rect((0, 1), (0, 1), (170, -100), (300, 22)), comp("UiImage", color=[0, 0, 0, 0.5]),
                            comp("UiSlider", minValue=0, maxValue=3000, value=3000, wholeNumbers=True,
                                 interactable=False, fillRect="#healthfill")],
              [obj("Fill", [g.rect((0, 0), (1, 1)), comp("UiImage", color="#E53935")], id="healthfill", layer="UI"),
               g.text("Label", "HEALTH", (0, 0), (300, 22), font=14)], id="healthbar", layer="UI")
    # The pickup effects are decoration: they take no touch, so a button under them still works.
    coin_flash = obj("CoinFlash", [g.rect((0, 1), (0, 1), (170, -50), (320, 76)),
                                   comp("UiImage", color=[1.0, 0.85, 0.1, 0.45], raycastTarget=False)],
                     [g.text("Label", "+100", (110, 0), (100, 60), font=26, color="#FFF59D")],
                     id="coinflash", layer="UI", active=False)
    health_flash = obj("HealthFlash", [g.full(), comp("UiImage", color=[1.0, 0.1, 0.1, 0.18], raycastTarget=False)],
                       [g.text("Label", "+300 HEALTH", (0, 160), (500, 60), font=34, color="#FFCDD2")],
                       id="healthflash", layer="UI", active=False)
    # The menu's coin, falling in a row to the right of the coin counter, clear of HEALTH below it.
    rain = obj("CoinRain", [g.rect((0, 1), (0, 1), (340, -50), (10, 10))], [
        obj("Coin%d" % i, [g.rect((0.5, 0.5), (0.5, 0.5), (20 + 30 * i, -6 * (i % 2)), (26, 26)),
                           comp("UiImage", color=[1, 1, 1, 1], texture="textures/menus/coin.png",
                                raycastTarget=False)], layer="UI") for i in range(6)],
        id="coinrain", layer="UI", active=False)
    return [health_flash, bar, coin_flash, rain]


# --- the writer ------------------------------------------------------------------------------

def files(g):
    """Every file of the forms' content other than the scene: path -> JSON data or PNG bytes."""
    out = {}
    for form, (_, _, _, colours) in SKINS.items():
        out[material_path(form)] = body_material(form)
        for i, c in enumerate(colours):
            out[skin_path(form, i)] = skin_png(c, i, form in PLAIN_QUARTER)
    for form in FORMS:
        out[icon_path(form)] = _icon(form)
    coin, glint = coin_template()
    out["templates/coin.json"] = coin
    out["templates/pickups/health.json"] = health_template()
    out["templates/pickups/token.json"] = token_template()
    out["anim/forms/coin_glint.json"] = {
        "controller": "coin_glint", "clips": {"glint": glint["clip"]},
        "layers": [{"name": "Base", "default": "glint", "states": [{"name": "glint", "clip": "glint"}]}]}
    out.update(PICKUP_MATERIALS)
    return out
