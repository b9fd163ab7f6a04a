"""The vehicles' part of the gameplay scene: the drivable forms on raycast-vehicle bodies
with their wheels, engine sounds and tuning, and the colliders of the city (buildings,
trees, the ground and the world's edge). A helper of tools/make_gameplay.py, which calls it
while it writes the scene; nothing here writes files.
"""

VEHICLES = ("car", "flyingcar", "tank", "rickshaw")
# The engine loop of each vehicle form and the layer that runs along with it, louder with the
# revolutions (the layered effects of tools/sfx): the tank's tracks, the flying car's turbine.
ENGINE_SOUNDS = {"car": ("audio/sfx/engine_car.wav", None),
                 "rickshaw": ("audio/sfx/engine_rickshaw.wav", None),
                 "tank": ("audio/sfx/engine_tank.wav", "audio/sfx/tank_tracks.wav"),
                 "flyingcar": ("audio/sfx/turbine.wav", None)}
# Playback rate at idle and at the red line: the big tank engine stays low, the rickshaw's
# small one screams.
ENGINE_PITCH = {"car": (0.7, 1.9), "rickshaw": (0.8, 2.2), "tank": (0.6, 1.5), "flyingcar": (0.75, 1.9)}
WORLD_HALF = 200.0  # the ground is 400 m square

# Per form: body mass (kg), chassis box (size, centre), wheels (x, y mount, z), wheel radius,
# and the VehicleController settings that differ from a car's.
TUNING = {
    "car": {
        "mass": 1200.0, "box": ((1.8, 1.1, 4.0), (0, 0.95, 0)), "radius": 0.45,
        "wheels": [(-0.95, 0.72, 1.3), (0.95, 0.72, 1.3), (-0.95, 0.72, -1.3), (0.95, 0.72, -1.3)],
        # antiRoll / antiRollDamping: measured with tests/forms/CarStabilityTest.cpp (full lock
        # at top speed rolled it over without them; 80 / 8 keeps it under 20 degrees).
        "fields": {"kind": "car", "topSpeed": 38.0, "maxTorque": 420.0, "antiRoll": 80.0, "antiRollDamping": 8.0},
    },
    "rickshaw": {
        # Three wheels, light and slow: one steered wheel ahead, two driven behind.
        "mass": 380.0, "box": ((1.4, 1.7, 3.2), (0, 1.05, 0.3)), "radius": 0.4,
        "wheels": [(0.0, 0.66, 1.6), (-0.7, 0.66, -0.9), (0.7, 0.66, -0.9)],
        "fields": {"kind": "car", "topSpeed": 16.0, "maxTorque": 95.0, "gearRatios": [3.0, 1.9, 1.3, 1.0],
                   "maxSteerAngle": 40.0, "highSpeedSteerAngle": 12.0, "steerFadeSpeed": 16.0,
                   "brakeForce": 4500.0, "coastBrake": 200.0, "grip": 1.8, "rollInfluence": 0.02,
                   "maxRpm": 5200.0, "shiftUpRpm": 4500.0, "shiftDownRpm": 2000.0,
                   "antiRoll": 80.0, "antiRollDamping": 8.0},
    },
    "tank": {
        # Six road wheels under the tracks, all driven; it steers by its tracks.
        "mass": 9000.0, "box": ((3.0, 1.3, 4.4), (0, 1.0, 0)), "radius": 0.45,
        "wheels": [(x, 0.7, z) for z in (1.6, 0.0, -1.6) for x in (-1.3, 1.3)],
        "fields": {"kind": "tank", "drive": "all", "topSpeed": 14.0, "maxTorque": 2300.0,
                   "gearRatios": [3.0, 1.8, 1.2], "brakeForce": 90000.0, "coastBrake": 9000.0,
                   "tankTurnRate": 60.0, "grip": 1.6, "maxRpm": 3800.0, "shiftUpRpm": 3200.0,
                   "shiftDownRpm": 1500.0, "idleRpm": 700.0},
    },
    "flyingcar": {
        "mass": 900.0, "box": ((1.8, 1.0, 3.8), (0, 0.95, 0)), "radius": 0.3,
        "wheels": [(-0.8, 0.53, 1.2), (0.8, 0.53, 1.2), (-0.8, 0.53, -1.2), (0.8, 0.53, -1.2)],
        "fields": {"kind": "flying", "topSpeed": 34.0, "maxTorque": 300.0, "climbRate": 6.0,
                   "flyThrust": 20.0, "flyTopSpeed": 42.0, "bankAngle": 25.0, "antiRoll": 80.0,
                   "antiRollDamping": 8.0},
    },
}


def _comp(type_, **fields):
    return {"type": type_, "fields": fields}


def _find(children, name):
    for c in children or []:
        if c["name"] == name:
            return c
    return None


def vehicle_form(form_obj, form):
    """Puts a drivable form on its vehicle body; walking forms are left to their character
    controller. Returns the object."""
    if form not in VEHICLES:
        return form_obj
    t = TUNING[form]
    comps = [c for c in form_obj["components"] if c["type"] not in ("CharacterLocomotion", "CharacterController")]
    model = _find(form_obj["children"], "Model")
    model["id"] = form + "_model"
    parts = model.setdefault("children", [])
    if form == "flyingcar" and not any(p["name"].startswith("Wheel") for p in parts):  # the landing gear it rolls on
        for i, (x, y, z) in enumerate(t["wheels"]):
            parts.append({"name": "GearWheel%d" % i, "position": [x, t["radius"], z],
                          "rotation": [0, 0, 90], "scale": [t["radius"] * 2, 0.2, t["radius"] * 2],
                          "components": [_comp("MeshRenderer", mesh="cylinder", color="#212121")]})
    wheels = []
    for p in parts:
        if p["name"].startswith(("Wheel", "FrontWheel", "GearWheel")):
            p["id"] = "%s_%s" % (form, p["name"].lower())
            wheels.append(p)
    # Wheel models in the order of the mounts: the nearest model to each mount.
    models = []
    for (x, _, z) in t["wheels"]:
        best = min(wheels, key=lambda w: (w["position"][0] - x) ** 2 + (w["position"][2] - z) ** 2) if wheels else None
        models.append("#" + best["id"] if best and abs(best["position"][2] - z) < 0.5 else None)
    size, centre = t["box"]
    fields = {"wheelPositions": [list(w) for w in t["wheels"]], "wheelModels": models,
              "wheelRadius": t["radius"], "engineSound": "#%s_engine" % form}
    fields.update(t["fields"])
    if form == "flyingcar":
        fields["bankModel"] = "#flyingcar_model"
    vehicle = [
        _comp("RigidBody", mass=t["mass"], angularDrag=0.6, collisionDetection="continuous"),
        _comp("BoxCollider", size=list(size), center=list(centre)),
        _comp("VehicleController", **fields),
    ]
    form_obj["components"] = vehicle + comps
    form_obj["children"].append(engine_sound(form))
    return form_obj


def engine_sound(form):
    """The vehicle's engine voice: the VehicleController gives it revolutions, load and gear
    changes. The player's own engine is never dropped for a louder sound."""
    clip, layer = ENGINE_SOUNDS[form]
    idle, top = ENGINE_PITCH[form]
    fields = {"clip": clip, "volume": 0.5, "idlePitch": idle, "maxPitch": top, "essential": True}
    if layer:
        fields["layer"] = layer
    return {"id": form + "_engine", "name": "EngineSound", "components": [_comp("EngineSound", **fields)]}


def _collide(o, shape="BoxCollider"):
    o.setdefault("components", []).append({"type": shape})


def city_colliders(roots):
    """Colliders on the ground, the buildings and the trees, and walls at the world's edge."""
    for root in roots:
        name = root["name"]
        if name == "env":
            for c in root["children"]:
                if c["name"] == "Ground":
                    _collide(c)
            for i, (x, z, sx, sz) in enumerate([(0, WORLD_HALF, 2 * WORLD_HALF, 2), (0, -WORLD_HALF, 2 * WORLD_HALF, 2),
                                                (WORLD_HALF, 0, 2, 2 * WORLD_HALF), (-WORLD_HALF, 0, 2, 2 * WORLD_HALF)]):
                root["children"].append({"name": "WorldEdge%d" % i, "position": [x, 10, z], "scale": [sx, 20, sz],
                                         "components": [{"type": "BoxCollider"}]})
        elif name.startswith("buildings"):
            for c in root["children"]:
                _collide(c)
        elif name == "trees":
            for tree in root["children"]:
                trunk = _find(tree["children"], "Trunk")
                if trunk:
                    trunk["components"].append(_comp("CapsuleCollider", radius=0.5, height=2.0))
    return roots


# --- the on-screen driving controls ------------------------------------------------------------

KEYCAP = "#FFD54F"   # a keyboard key, as on the forms' transformation buttons
PADCAP = "#90A4AE"   # a gamepad control


def glyphs(g, size, key, pad, action=None):
    """The keyboard key (yellow, top right) and the gamepad control (grey, top left) that do
    what the button does, so a desktop or gamepad player learns them from the screen; each
    shows after its device was used, neither after a touch. With an action, the caps show
    its binding (the table's, or the player's own)."""
    out = []
    if key:
        w = max(28, 12 + 11 * len(key))
        label = g.text("Label", key, (0, 0), (w, 24), font=15, color="#101820")
        # The binding (with an action) and the cap shown for the device used last.
        label["components"].append(g.comp("ActionLabel", action=action or "", pad=False))
        out.append(g.obj("Key", [g.rect((1, 1), (1, 1), (-w / 2 - 4, -15), (w, 24)), g.comp("UiImage", color=KEYCAP)],
                         [label], layer="UI"))
    if pad:
        w = max(28, 12 + 11 * len(pad))
        label = g.text("Label", pad, (0, 0), (w, 24), font=15, color="#101820")
        label["components"].append(g.comp("ActionLabel", action=action or "", pad=True))
        out.append(g.obj("Pad", [g.rect((0, 1), (0, 1), (w / 2 + 4, -15), (w, 24)), g.comp("UiImage", color=PADCAP)],
                         [label], layer="UI"))
    return out


def action_glyphs(g, action):
    """The caps of an action of the table."""
    import actions_table
    return glyphs(g, None, actions_table.key(action), actions_table.glyph(action), action)


def _pedal(g, name, label, anchor, pos, size, axis=None, value=1.0, action="axis", color="#37474F",
           key=None, pad=None):
    fields = {"action": action, "value": value}
    if axis:
        fields["axis"] = axis
    return g.obj(name, [g.rect(anchor, anchor, pos, size), g.comp("UiImage", color=color),
                        g.comp("DrivePedal", **fields)],
                 [g.text("Label", label, (0, -6 if key or pad else 0), size, font=22 if len(label) > 2 else 34)] +
                 glyphs(g, size, key, pad), layer="UI")


def drive_controls(g, form):
    """Pedals bottom right (clear of the colour menu and the fire button at the right edge), steering
    bottom left, lift for the flying car and look-back (the fight adds the hold-to-fire button):
    the same inputs as the keys (arrows / WASD, E / Q, B) and the gamepad (left stick, shoulders,
    Y), each button showing its key and its gamepad control."""
    if form not in VEHICLES:
        return []
    bl, br = (0, 0), (1, 0)
    buttons = [
        _pedal(g, "SteerLeft", "<", bl, (230, 200), (120, 110), "Horizontal", -1.0, key="A", pad="LS"),
        _pedal(g, "SteerRight", ">", bl, (365, 200), (120, 110), "Horizontal", 1.0, key="D", pad="LS"),
        _pedal(g, "Gas", "GAS", br, (-305, 110), (130, 150), "Vertical", 1.0, color="#2E7D32", key="W", pad="LS"),
        _pedal(g, "Brake", "BRAKE", br, (-450, 90), (130, 110), "Vertical", -1.0, color="#C62828", key="S", pad="LS"),
        # Look-back and the view button sit in the right-hand column above the fire button, clear
        # of the vehicle in the middle of the picture.
        _pedal(g, "LookBack", "BACK", br, (-65, 258), (110, 56), "LookBack", 1.0, key="B", pad="Y"),
    ]
    if form == "flyingcar":
        buttons += [_pedal(g, "LiftUp", "UP", br, (-305, 265), (130, 80), "Lift", 1.0, color="#1565C0", key="E", pad="RB"),
                    _pedal(g, "LiftDown", "DOWN", br, (-305, 355), (130, 80), "Lift", -1.0, color="#1565C0",
                           key="Q", pad="LB")]
    return [g.obj("DriveControls", [g.full()], buttons, layer="UI")]




def shared_drive_controls(g):
    """The one MobileDriveControls of the level: every vehicle panel's FIRE button holds its
    fire, and it reaches the weapon of the vehicle driven (the switch zones hand it over)."""
    return g.obj("DriveControls", [g.comp("MobileDriveControls")], id="drive", layer="UI")


def fire_bindings():
    """The FIRE button's press and release: through the driving controls to the driven
    vehicle's weapon."""
    return ([{"target": "#drive", "component": "MobileDriveControls", "operation": "wstart", "argument": "true"}],
            [{"target": "#drive", "component": "MobileDriveControls", "operation": "wexit", "argument": "false"}])


def wire_fire_buttons(g, objects):
    """The vehicle panels' FIRE buttons (the fight's) hold the fire of the driving controls,
    with their key and gamepad button on them."""
    press, release = fire_bindings()
    canvas = next(o for o in objects if o["name"] == "GameCanvas")
    for panel in canvas["children"]:
        for button in panel.get("children", []):
            if button["name"] != "FireButton":
                continue
            for c in button["components"]:
                if c["type"] == "UiButton":
                    c["fields"]["onPress"], c["fields"]["onRelease"] = press, release
            button["components"].append(g.comp("ButtonKey", action="fire", hold=True))
            button.setdefault("children", []).extend(action_glyphs(g, "fire"))


# --- the follow camera ---------------------------------------------------------------------------

# How far behind and above the chase view hangs (m): the tank is big, the rickshaw small.
CHASE = {"car": (7.0, 2.6), "rickshaw": (6.5, 2.6), "tank": (10.0, 4.0), "flyingcar": (8.0, 3.0)}

# Where the hood and wheel views sit on each vehicle (its own axes, metres).
MOUNTS = {
    "car": ((0, 1.45, 0.9), (1.25, 0.55, 1.9)),
    "rickshaw": ((0, 1.55, 1.1), (0.95, 0.6, 1.2)),
    "tank": ((0, 1.9, 1.4), (1.75, 0.8, 2.0)),
    "flyingcar": ((0, 1.45, 0.9), (1.15, 0.55, 1.6)),
}


def camera_rig(form, camera):
    """The form's camera object as a follow rig: CarCamera on it, a pivot, the camera below."""
    if form not in VEHICLES:
        return camera
    rig = {"id": camera["id"], "name": "CameraRig", "position": camera["position"],
           "components": [_comp("CarCamera", playerCar="#%s" % form, pivot="#%s_pivot" % form,
                                useTopCameraMode=True, occlusionLayerMask=["Default", "Ground", "Prop"],
                                TPSDistance=CHASE[form][0], TPSHeight=CHASE[form][1])],
           "children": [{"id": form + "_pivot", "name": "Pivot", "children": [
               {"name": "Camera", "tag": camera.get("tag", "MainCamera"), "components": camera["components"]}]}]}
    return rig


def camera_parts(form_obj, form):
    """VehicleData and the hood and wheel mounts on a drivable form."""
    if form not in VEHICLES:
        return form_obj
    hood, wheel = MOUNTS[form]
    form_obj["components"].append(_comp("VehicleData", speed=60.0, direction=1))
    form_obj["children"] += [
        {"name": "HoodMount", "position": list(hood), "components": [{"type": "HoodCameraMount"}]},
        {"name": "WheelMount", "position": list(wheel), "components": [{"type": "WheelCameraMount"}]},
    ]
    return form_obj


def view_controls(g, form):
    """The view button and the drag area that orbits the view, on a vehicle's panel."""
    if form not in VEHICLES:
        return []
    b = {"target": "#%s_cam" % form, "component": "CarCamera", "operation": "ChangeCamera", "argument": ""}
    return [
        g.obj("OrbitArea", [g.rect((0.25, 0.35), (0.75, 0.8)), g.comp("UiImage", color=[0, 0, 0, 0]),
                            g.comp("OrbitDragSurface", rig="#%s_cam" % form)], layer="UI"),
        g.obj("ViewButton", [g.rect((1, 0), (1, 0), (-180, 258), (110, 56)), g.comp("UiImage", color="#455A64"),
                             g.comp("UiButton", interactable=True, onClick=[b]),
                             g.comp("ButtonKey", action="view")],
              [g.text("Label", "VIEW", (0, -6), (110, 56), font=22)] + action_glyphs(g, "view"), layer="UI"),
    ]


# --- switch zones ----------------------------------------------------------------------------------

# PlayersHandler.Players: the vehicles the zones hand out, in turn (the index goes on from
# level to level).
SWITCH_VEHICLES = ("car", "tank", "rickshaw", "flyingcar")
# The levels that start in a vehicle (level/LevelRules.cpp) have a switch zone on the road of
# their coin line, between the third and the fourth coin.
SWITCH_LEVELS = (1, 3, 6, 7, 8, 10, 12, 13, 15, 18, 19, 20, 21, 24, 26, 28, 29, 30, 32, 35, 36, 38, 40)
SWITCH_AHEAD = 21.0   # m ahead of the start marker
GATE_HALF = 6.0       # m from the centre of the road to each post
GATE_HEIGHT = 5.0     # m, the top bar; the trigger reaches as high


def switch_handler(g):
    """The scene's PlayersHandler and the flash that a switch restarts beside the new vehicle."""
    flash = g.obj("SwitchFlash", [g.comp("ParticleSystem", duration=0.6, looping=False, playOnEnable=True,
                                         startLifetime=1.1, startSpeed=9.0, spreadAngle=80, startSize=0.6,
                                         endSize=0.1, startColor=[0.4, 0.95, 1.0, 1], endColor=[1.0, 1.0, 1.0, 0],
                                         emissionRate=0, burstCount=90, maxParticles=120, gravity=2.0)],
                  id="switchflash", active=False)
    return g.obj("SwitchZones", [g.comp("PlayersHandler", Players=["#" + v for v in SWITCH_VEHICLES],
                                        Mobilebutton="#drive", Effect="#switchflash")], [flash])


def _preview(g, form, n):
    """A small copy of the vehicle a zone hands out, turning on a pad above the gate."""
    return g.obj("Preview%d" % n, [], [
        g.mesh("Pad", "cylinder", "#00E5FF", (0, 0, 0), (2.6, 0.08, 2.6)),
        g.obj("Spin", [g.comp("LoopRotation", degreesPerSecond=[0, 70, 0])],
              [g.obj("Model", [], g.model(form), scale=[0.55, 0.55, 0.55])], position=[0, 0.1, 0]),
    ], id="preview_%s" % form, position=[0, GATE_HEIGHT + 0.35, 0], active=False)


SWITCH_TEMPLATE = "templates/vehicles/switchzone.json"


def switch_zone_template(g):
    """A switch zone: a gate across the road with the preview of the vehicle it hands out on
    top; the player's vehicle driving through it is swapped for that one."""
    post = (0.45, GATE_HEIGHT, 0.45)
    stripes = [g.mesh("Stripe%d" % i, "box", "#FFD54F" if i % 2 == 0 else "#263238",
                      (-GATE_HALF + 0.3 + 0.6 * i, 0.025, 0), (0.6, 0.03, 2.4)) for i in range(int(GATE_HALF * 2 / 0.6))]
    gate = g.obj("Gate", [], [
        g.mesh("PostL", "box", "#263238", (-GATE_HALF, GATE_HEIGHT / 2, 0), post),
        g.mesh("PostR", "box", "#263238", (GATE_HALF, GATE_HEIGHT / 2, 0), post),
        g.mesh("Bar", "box", "#FFD54F", (0, GATE_HEIGHT, 0), (GATE_HALF * 2 + 0.45, 0.5, 0.5)),
    ] + stripes)
    previews = [_preview(g, v, n) for n, v in enumerate(SWITCH_VEHICLES)]
    zone = g.obj("SwitchZone", [
        g.comp("BoxCollider", isTrigger=True, size=[GATE_HALF * 2, GATE_HEIGHT, 3.0], center=[0, GATE_HEIGHT / 2, 0]),
        g.comp("playertriggerhandler", TransformPlayer=["#preview_%s" % v for v in SWITCH_VEHICLES]),
    ], [gate] + previews, layer="Trigger")
    return {"template": zone}


def switch_zones(g, level, start):
    """The switch zone of a level that has one, on the road of its coin line."""
    if level not in SWITCH_LEVELS:
        return []
    sx, _, sz = start
    return [{"template": SWITCH_TEMPLATE, "name": "SwitchZone", "position": [sx, 0, round(sz + SWITCH_AHEAD, 2)]}]


# --- traffic ----------------------------------------------------------------------------------------

TRAFFIC_TEMPLATES = ("templates/combat/trafficcar.json", "templates/combat/trafficturret.json",
                     "templates/combat/trafficvan.json", "templates/combat/traffictaxi.json")


def dress_traffic(rel, data):
    """A traffic car's stop zone ahead of it, its horn and its turning tyres: the car honks
    and stops while the player is in front of it and moves on a second after the player has
    left; its tyres turn while it moves. Other templates pass unchanged."""
    if rel not in TRAFFIC_TEMPLATES:
        return data
    car = data["template"]
    car["id"] = "trafficcar"
    children = car.setdefault("children", [])
    horn = {"id": "horn", "name": "Horn", "position": [0, 0.8, 2.0], "components": [
        _comp("AudioPlayer", spatial=True, playOnEnable=False, minDistance=8.0, maxDistance=90.0, priority=1),
        _comp("playhorn", impact="audio/sfx/horn.wav", horn1="#horn")]}
    # From the front bumper (2.1 m ahead of the centre) 6 m on, as wide as the car and a lane.
    stop = {"id": "stopzone", "name": "StopZone", "layer": "Trigger", "position": [0, 0, 5.1], "components": [
        _comp("BoxCollider", isTrigger=True, size=[3.2, 2.6, 6.0], center=[0, 1.3, 0]),
        _comp("avoidtrafic", horn="#horn", car="#trafficcar")]}
    model = _find(children, "Model")
    for part in (model or {}).get("children", []):
        if part["name"].startswith("Wheel"):
            part.setdefault("components", []).append(_comp("rotatetyre", mycar="#stopzone"))
    children += [horn, stop]
    return data
