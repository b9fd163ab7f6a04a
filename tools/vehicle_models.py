"""The vehicles' models in the scenes: the parts of each glTF model file (tools/models/) as
scene objects that draw the file's meshes, so that the game can name them, move them and
put its behaviours on them, and those behaviours: the tank's scrolling treads, the flying
car's folding wings, lift fans and boost glow, the rickshaw's horn, the blink of every body.
A helper of tools/make_gameplay.py and tools/combat_content.py; nothing here writes files.

A part is a node of the file with its mesh (`models/tank.glb#Turret`) and material; the
node's children follow it. The model scripts leave the moving parts unrotated with their
origin at the pivot, so a part is a position and a mesh. The far versions (`*_coarse`)
are drawn by the engine in place of their full mesh and get no object.
"""
import json
import os
import struct

from scene_parts import comp, obj
import vehicles_content

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MODELS = {"car": "models/car.glb", "tank": "models/tank.glb", "flyingcar": "models/flyingcar.glb",
          "rickshaw": "models/rickshaw.glb"}
TRAFFIC = {"saloon": "models/saloon.glb", "van": "models/van.glb", "taxi": "models/taxi.glb"}


def read_glb(path):
    """The JSON of a binary glTF file under content/."""
    with open(os.path.join(ROOT, "content", path), "rb") as f:
        data = f.read()
    if data[:4] != b"glTF":
        raise SystemExit("%s: not a binary glTF file" % path)
    return json.loads(data[20:20 + struct.unpack_from("<I", data, 12)[0]])


def _r(v):
    return round(v, 4) + 0.0  # no "-0.0" in the output


def parts(path):
    """Scene entries for the file's root nodes and their children: name, position (the file's
    x mirrored, as the engine reads it) and a MeshRenderer with the node's mesh and material."""
    doc = read_glb(path)
    nodes, meshes, materials = doc["nodes"], doc.get("meshes", []), doc.get("materials", [])

    def entry(i):
        n = nodes[i]
        if any(abs(a - b) > 1e-5 for a, b in zip(n.get("rotation", [0, 0, 0, 1]), [0, 0, 0, 1])) or \
                any(abs(s - 1) > 1e-5 for s in n.get("scale", [1, 1, 1])):
            raise SystemExit("%s: node %s is turned or scaled; the model scripts leave parts unrotated"
                             % (path, n.get("name")))
        x, y, z = n.get("translation", [0, 0, 0])
        e = obj(n["name"], position=[_r(-x), _r(y), _r(z)])
        if "mesh" in n:
            m = meshes[n["mesh"]]
            fields = {"mesh": "%s#%s" % (path, m["name"])}
            mat = m["primitives"][0].get("material")
            if mat is not None:
                fields["material"] = "%s#%s" % (path, materials[mat]["name"])
            e["components"] = [comp("MeshRenderer", **fields)]
        kids = [entry(c) for c in n.get("children", []) if not _coarse(nodes[c], meshes)]
        if kids:
            e["children"] = kids
        return e
    roots = doc["scenes"][doc.get("scene", 0)]["nodes"]
    return [entry(i) for i in roots if not _coarse(nodes[i], meshes)]


def extras(path, name):
    """The custom properties the model script left on node `name`."""
    for n in read_glb(path)["nodes"]:
        if n.get("name") == name:
            return n.get("extras", {})
    raise SystemExit("%s: no node %s" % (path, name))


def _coarse(node, meshes):
    return "mesh" in node and meshes[node["mesh"]].get("name", "").endswith("_coarse")


def find(entries, name):
    """The entry called `name` among `entries` and their children."""
    for e in entries:
        if e["name"] == name:
            return e
        found = find(e.get("children", []), name)
        if found:
            return found
    return None


# --- the forms ----------------------------------------------------------------------------------

def form_parts(form):
    """The parts of a vehicle form's model, or None for a form drawn another way."""
    return parts(MODELS[form]) if form in MODELS else None


def _named(form_obj, name):
    model = next(c for c in form_obj["children"] if c["name"] == "Model")
    part = find(model["children"], name)
    if part is None:
        raise SystemExit("the %s model has no part %s" % (form_obj["name"], name))
    return part


def _id(form_obj, name):
    part = _named(form_obj, name)
    part["id"] = "%s_%s" % (form_obj["name"], name.lower())
    return "#" + part["id"]


def wing_controller(side):
    """A wing's animation: folded up along the body it spreads in 0.8 s (the flying car
    arriving), then trims up and down a little while it flies."""
    up = -100 if side == "L" else 100  # about the forward axis: turned so, the left wing's tip goes up
    trim = 3 if side == "L" else -3
    return {"controller": "wing" + side, "clips": {
        "spread": {"length": 0.8, "loop": False, "tracks": [
            {"path": "", "property": "rotation", "keys": [[0, 0, 0, up], [0.25, 0, 0, up * 0.8], [0.8, 0, 0, 0]]}]},
        "trim": {"length": 2.4, "loop": True, "tracks": [
            {"path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [1.2, 0, 0, trim], [2.4, 0, 0, 0]]}]}},
        "layers": [{"name": "Base", "default": "spread", "states": [
            {"name": "spread", "clip": "spread"}, {"name": "trim", "clip": "trim"}],
            "transitions": [{"from": "spread", "to": "trim", "exitTime": 1, "duration": 0.2}]}]}


def tank_controller():
    """The tank's driving state: "run" while it moves faster than 0.3 m/s (the vehicle writes
    its "Speed"); the belts' end wheels spin while it plays."""
    return {"controller": "tank", "parameters": [{"name": "Speed", "type": "float", "default": 0}],
            "layers": [{"name": "Base", "default": "idle", "states": [{"name": "idle"}, {"name": "run"}],
                        "transitions": [
                            {"from": "idle", "to": "run", "conditions": [
                                {"parameter": "Speed", "mode": "greater", "value": 0.3}]},
                            {"from": "run", "to": "idle", "conditions": [
                                {"parameter": "Speed", "mode": "less", "value": 0.3}]}]}]}


def files():
    """The animation controllers the behaviours name."""
    out = {"anim/vehicles/wing_%s.json" % s.lower(): wing_controller(s) for s in ("L", "R")}
    out["anim/vehicles/tank.json"] = tank_controller()
    return out


def behaviours(form_obj, form):
    """The moving parts' behaviours on a vehicle form built with its model's parts."""
    if form not in MODELS:
        return form_obj
    comps = form_obj.setdefault("components", [])
    if form == "tank":
        # The belts' link texture scrolls one unit every "period" metres of belt (the tank
        # script's layout): at that rate the links stand still on the ground.
        period = extras(MODELS[form], "TreadL")["period"]
        comps.append(comp("TankController", tankTreadMesh=_id(form_obj, "TreadL"),
                          tankTreadMesh2=_id(form_obj, "TreadR"), treadSpeed=round(1 / period, 4)))
        # The sprockets and idlers spin (at about 3 m/s on their 0.34 m) while the tank drives.
        comps.append(comp("AnimationController", controller="anim/vehicles/tank.json"))
        for end in ("SprocketL", "IdlerL", "SprocketR", "IdlerR"):
            _named(form_obj, end)["components"] += [comp("LoopRotation", degreesPerSecond=[-500.0, 0, 0]),
                                                      comp("wheelmove", player="#tank")]
        blink = ["Hull", "Turret"]
    elif form == "flyingcar":
        wings = []
        for side in ("L", "R"):
            wing = _named(form_obj, "Wing" + side)
            wing["components"].append(comp("AnimationController", controller="anim/vehicles/wing_%s.json" % side.lower()))
            wings.append(_id(form_obj, "Wing" + side))
            fan = _named(form_obj, "Fan" + side)
            # 30 degrees a physics step: 4 turns a second at 50 steps a second.
            fan["components"].append(comp("FanRotate", speed=30.0 if side == "L" else -30.0, RotateAxis=1))
        comps.append(comp("wings", wing=wings))
        boost = _named(form_obj, "Boost")
        boost["active"] = False
        boost["children"] = boost.get("children", []) + [obj("Afterburner", [comp(
            "ParticleSystem", looping=True, playOnEnable=True, startLifetime=0.35, startSpeed=6.0, spreadAngle=12,
            startSize=0.3, endSize=0.05, startColor=[0.36, 0.89, 1.0, 0.9], endColor=[1.0, 0.45, 0.1, 0],
            emissionRate=60, maxParticles=40, gravity=0.0)], id="flyingcar_afterburner", active=False,
            rotation=[-90, 0, 0], position=[0, 0, -0.3])]
        comps += [comp("EffectListener", Booseffect=_id(form_obj, "Boost"), nos_AirEffect="#flyingcar_afterburner"),
                  comp("Noscontrol")]
        blink = ["FlyingCarBody", "WingL", "WingR"]
    elif form == "car":
        blink = ["CarBody"]
    else:  # the rickshaw
        horn = _named(form_obj, "Horn")
        horn["id"] = "rickshaw_horn"
        horn["components"] += [comp("AudioPlayer", clip="audio/sfx/horn.wav", playOnEnable=False, volume=0.7),
                               comp("playhorn", impact="audio/sfx/horn.wav", horn1="#rickshaw_horn")]
        blink = ["RickshawBody"]
    comps.append(comp("BlinkerEffect", Bodymesheslist=[_id(form_obj, n) for n in blink]))
    return form_obj


def panel_buttons(g, form):
    """The flying car's boost (held: the glow and the afterburner), in the right-hand column
    above the view and look-back buttons (where the other panels have their paint button), and
    the rickshaw's horn, where the flying car has its lift."""
    if form == "flyingcar":
        on = {"target": "#flyingcar", "component": "EffectListener", "operation": "set_statusAirEffect", "argument": "true"}
        off = dict(on, argument="false")
        nos = lambda op: {"target": "#flyingcar", "component": "Noscontrol", "operation": op, "argument": ""}
        return [g.obj("BoostButton", [g.rect((1, 0), (1, 0), (-65, 340), (110, 64)), g.comp("UiImage", color="#00838F"),
                                      g.comp("UiButton", interactable=True, onPress=[on, nos("Spdup")],
                                             onRelease=[off, nos("Spdup2")]),
                                      g.comp("ButtonKey", action="boost")],
                      [g.text("Label", "BOOST", (0, -6), (110, 64), font=22)] + vehicles_content.action_glyphs(g, "boost"),
                      layer="UI")]
    if form == "rickshaw":
        honk = {"target": "#rickshaw_horn", "component": "playhorn", "operation": "playhorn1", "argument": ""}
        return [g.obj("HornButton", [g.rect((1, 0), (1, 0), (-305, 265), (130, 80)), g.comp("UiImage", color="#F9A825"),
                                     g.comp("UiButton", interactable=True, onClick=[honk]),
                                     g.comp("ButtonKey", action="horn")],
                      [g.text("Label", "HORN", (0, -6), (130, 80), font=22, color="#101820")] +
                      vehicles_content.action_glyphs(g, "horn"), layer="UI")]
    return []


# --- the traffic ------------------------------------------------------------------------------

# Each traffic model's box collider (size, centre; metres) around its body.
TRAFFIC_BOX = {"saloon": ([1.9, 1.5, 4.3], [0, 0.8, 0]), "van": ([2.0, 2.2, 4.9], [0, 1.15, 0]),
               "taxi": ([1.8, 1.7, 4.0], [0, 0.88, 0])}
TAXI_YELLOW = "#FFC531"


def traffic_parts(kind, color):
    """A traffic car's model parts; its paint is the part "Body" (id "paint"), lit in `color`
    (its white vertex colours take it), so a scene can paint each car with an override of
    "Model/Body"."""
    entries = parts(TRAFFIC[kind])
    paint = find(entries, kind.capitalize() + "Paint")
    paint["name"], paint["id"] = "Body", "paint"
    paint["components"] = [comp("MeshRenderer", mesh=paint["components"][0]["fields"]["mesh"], color=color)]
    return entries
