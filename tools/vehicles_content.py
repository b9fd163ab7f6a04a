"""The vehicles' part of the gameplay scene: the drivable forms on raycast-vehicle bodies
with their wheels, engine sounds and tuning, and the colliders of the city (buildings,
trees, the ground and the world's edge). A helper of tools/make_gameplay.py, which calls it
while it writes the scene; nothing here writes files.
"""

VEHICLES = ("car", "flyingcar", "tank", "rickshaw")
# The engine loop of each vehicle form (the layered effects of tools/sfx).
ENGINE_SOUNDS = {"car": "audio/sfx/engine_car.wav", "rickshaw": "audio/sfx/engine_rickshaw.wav",
                 "tank": "audio/sfx/engine_tank.wav", "flyingcar": "audio/sfx/turbine.wav"}
WORLD_HALF = 200.0  # the ground is 400 m square

# Per form: body mass (kg), chassis box (size, centre), wheels (x, y mount, z), wheel radius,
# and the VehicleController settings that differ from a car's.
TUNING = {
    "car": {
        "mass": 1200.0, "box": ((1.8, 1.1, 4.0), (0, 0.95, 0)), "radius": 0.45,
        "wheels": [(-0.95, 0.72, 1.3), (0.95, 0.72, 1.3), (-0.95, 0.72, -1.3), (0.95, 0.72, -1.3)],
        "fields": {"kind": "car", "topSpeed": 38.0, "maxTorque": 420.0},
    },
    "rickshaw": {
        # Three wheels, light and slow: one steered wheel ahead, two driven behind.
        "mass": 380.0, "box": ((1.4, 1.7, 3.2), (0, 1.05, 0.3)), "radius": 0.4,
        "wheels": [(0.0, 0.66, 1.6), (-0.7, 0.66, -0.9), (0.7, 0.66, -0.9)],
        "fields": {"kind": "car", "topSpeed": 16.0, "maxTorque": 95.0, "gearRatios": [3.0, 1.9, 1.3, 1.0],
                   "maxSteerAngle": 40.0, "highSpeedSteerAngle": 12.0, "steerFadeSpeed": 16.0,
                   "brakeForce": 4500.0, "coastBrake": 200.0, "grip": 1.8, "rollInfluence": 0.02,
                   "maxRpm": 5200.0, "shiftUpRpm": 4500.0, "shiftDownRpm": 2000.0},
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
                   "flyThrust": 20.0, "flyTopSpeed": 42.0, "bankAngle": 25.0},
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
    form_obj["children"].append({
        "id": form + "_engine", "name": "EngineSound",
        "components": [_comp("AudioPlayer", clip=ENGINE_SOUNDS.get(form, "audio/sfx/engine_car.wav"), loop=True, playOnEnable=False, volume=0.45)]})
    return form_obj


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

def _pedal(g, name, label, anchor, pos, size, axis=None, value=1.0, action="axis", color="#37474F"):
    fields = {"action": action, "value": value}
    if axis:
        fields["axis"] = axis
    return g.obj(name, [g.rect(anchor, anchor, pos, size), g.comp("UiImage", color=color),
                        g.comp("DrivePedal", **fields)],
                 [g.text("Label", label, (0, 0), size, font=22 if len(label) > 2 else 34)], layer="UI")


def drive_controls(g, form):
    """Pedals bottom right (clear of the colour menu and the fire button at the right edge), steering
    bottom left, lift for the flying car and look-back (the fight adds the hold-to-fire button):
    the same inputs as the keys (arrows / WASD, E / Q, B) and the gamepad."""
    if form not in VEHICLES:
        return []
    bl, br = (0, 0), (1, 0)
    buttons = [
        _pedal(g, "SteerLeft", "<", bl, (230, 200), (120, 110), "Horizontal", -1.0),
        _pedal(g, "SteerRight", ">", bl, (365, 200), (120, 110), "Horizontal", 1.0),
        _pedal(g, "Gas", "GAS", br, (-305, 110), (130, 150), "Vertical", 1.0, color="#2E7D32"),
        _pedal(g, "Brake", "BRAKE", br, (-450, 90), (130, 110), "Vertical", -1.0, color="#C62828"),
        _pedal(g, "LookBack", "BACK", br, (-450, 215), (130, 60), "LookBack", 1.0),
    ]
    if form == "flyingcar":
        buttons += [_pedal(g, "LiftUp", "UP", br, (-305, 265), (130, 80), "Lift", 1.0, color="#1565C0"),
                    _pedal(g, "LiftDown", "DOWN", br, (-305, 355), (130, 80), "Lift", -1.0, color="#1565C0")]
    return [g.obj("DriveControls", [g.full(), g.comp("MobileDriveControls")], buttons, id=form + "_drive",
                  layer="UI")]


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
        g.obj("ViewButton", [g.rect((1, 0), (1, 0), (-595, 215), (120, 60)), g.comp("UiImage", color="#455A64"),
                             g.comp("UiButton", interactable=True, onClick=[b]), g.comp("ButtonKey", key="C")],
              [g.text("Label", "VIEW", (0, 0), (120, 60), font=22)], layer="UI"),
    ]
