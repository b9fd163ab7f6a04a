"""The forty level files, content/levels/levelNN.json: read, checked and built into the level
templates (content/templates/levels/levelNN.json) by tools/make_gameplay.py.

A level file is the level's design, edited by hand: everything a level places is written in
it at its own position (world metres of the season's place; y up, facing in degrees about y,
0 looking along +z). Nothing here places anything by formula of the level number. The keys:

    level      its number (1..40, the file's own)
    idea       the one line the level is about (for the designer; the player never sees it)
    district   the district of the season's place it is played in
    start      {"position": [x, y, z], "facing": degrees}: the start marker
    clock      seconds to win in
    goal       {"kind": "coins", "count": coins to collect (100 a coin)}
               or {"kind": "targets", "count": targets to destroy}
    mission    the briefing line, typed and spoken on the mission panel
    powerups   the power-up rotation ("health", "monster" token, "coin"), at least two
    route      [{"to": [x, y, z], "form": form}, ...]: the way the level is meant to be played,
               leg by leg, with the form expected on each leg (the level bot follows it)
    coins      [[x, y, z], ...]
    pickups    [{"kind": "token" | "health", "at": [x, y, z]}, ...]
    places     [{"kind": barricade | river | vent | alley | road, "at": [x, y, z], "facing": deg}]
               the places only one form gets past: the gate at `at`, the pocket behind it
               toward `facing` (so its open side looks the other way: one walks in facing `facing`)
    enemies    in enemycounter order (the first stands at the start of play, each death
               brings in the next): [{"kind": "soldier" | "robot", "at", "facing", "hp",
               "damage", "reward", "patrol": [[x, y, z], ...]}]; an empty patrol stands guard
    extras     the heavy walkers, in their own order: [{"at", "hp", "patrol"}]
    targets    [{"kind": "fueltank" | "radar" | "generator", "at": [x, y, z], "hp"}]: marked
               objects whose destruction by the player counts down a target goal
    spawners   [{"kind": "drones", "at": [x, y, z], "count": drones at a time}]
    bombzones  [{"at": [x, y, z]}]: striped squares where bombs keep falling
    switchzones [{"at": [x, y, z]}]: where a driven vehicle is swapped for another
    proven     (optional) true once the level is finished: CTest then runs the level bot on it
               and the fairness tool keeps it (tests/level/CMakeLists.txt reads this flag)

A bad file stops the generator with the file and the field.

Heights: where the place's ground is not flat (the wild lands' hills), what the level places
stands on the ground: a y written under the ground there (y = 0 on a hillside) is raised onto
it (tools/place_ground.py reads the ground from the place's model), and a y above the ground (a
coin on the dam's top, a patrol on a roof) is kept. On the flat places nothing moves.
"""
import json
import os

from combat_content import bomb_zone_at, drone_pad_at
from scene_parts import comp, mesh, obj

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDER = os.path.join(ROOT, "content", "levels")
LEVELS = 40
COIN_VALUE = 100
FORMS = ["robot", "animal", "car", "flyingcar", "toy", "tank", "rickshaw"]
POWERUPS = {"health": "templates/pickups/health.json", "monster": "templates/pickups/token.json",
            "coin": "templates/coin.json"}
PICKUPS = {"token": ("Token", "templates/pickups/token.json"), "health": ("Health", "templates/pickups/health.json")}
ENEMIES = {"soldier": ("templates/combat/soldier.json", "Rifle"),
           "robot": ("templates/combat/combatrobot.json", "RocketPod")}
TARGETS = ("fueltank", "radar", "generator")
PLACES = ("barricade", "river", "vent", "alley", "road")
KEYS = ("level", "idea", "district", "start", "clock", "goal", "mission", "powerups", "route", "coins", "pickups",
        "places", "enemies", "extras", "targets", "spawners", "bombzones", "switchzones")
OPTIONAL_KEYS = ("proven",)


class LevelFileError(Exception):
    pass


def numbers(text):
    """Level numbers written as on a command line: "1-10,12" is 1 to 10 and 12."""
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def path_of(level):
    return os.path.join(FOLDER, "level%02d.json" % level)


def _point(v, where):
    if (not isinstance(v, list) or len(v) != 3 or
            not all(isinstance(c, (int, float)) and not isinstance(c, bool) for c in v)):
        raise LevelFileError("%s must be a list of 3 numbers" % where)
    return v


def _number(v, where, whole=False, positive=True):
    ok = isinstance(v, int) if whole else isinstance(v, (int, float))
    if not ok or isinstance(v, bool) or (positive and v <= 0):
        raise LevelFileError("%s must be a %s%s" % (where, "positive " if positive else "",
                                                    "whole number" if whole else "number"))
    return v


def _list(data, key):
    v = data.get(key)
    if not isinstance(v, list):
        raise LevelFileError("field \"%s\" must be a list" % key)
    return v


def _entries(data, key):
    out = _list(data, key)
    for i, e in enumerate(out):
        if not isinstance(e, dict):
            raise LevelFileError("%s[%d] must be an object" % (key, i))
    return out


def check(data, level=None):
    """The file's fields, checked; raises LevelFileError naming the field."""
    if not isinstance(data, dict):
        raise LevelFileError("the file must hold one object")
    for key in KEYS:
        if key not in data:
            raise LevelFileError("field \"%s\" is missing" % key)
    unknown = sorted(set(data) - set(KEYS) - set(OPTIONAL_KEYS))
    if unknown:
        raise LevelFileError("field \"%s\" is not a level field" % unknown[0])
    _number(data["level"], "field \"level\"", whole=True)
    if level is not None and data["level"] != level:
        raise LevelFileError("field \"level\" is %s; this file is level %d" % (data["level"], level))
    for key in ("idea", "district", "mission"):
        if not isinstance(data[key], str) or not data[key].strip():
            raise LevelFileError("field \"%s\" must be text" % key)
    if not isinstance(data.get("proven", False), bool):
        raise LevelFileError("field \"proven\" must be true or false")
    start = data["start"]
    if not isinstance(start, dict):
        raise LevelFileError("field \"start\" must be {\"position\": [x, y, z], \"facing\": degrees}")
    _point(start.get("position"), "start.position")
    _number(start.get("facing"), "start.facing", positive=False)
    _number(data["clock"], "field \"clock\"", whole=True)
    goal = data["goal"]
    if not isinstance(goal, dict) or goal.get("kind") not in ("coins", "targets"):
        raise LevelFileError("goal.kind must be \"coins\" or \"targets\"")
    _number(goal.get("count"), "goal.count", whole=True)
    pups = _list(data, "powerups")
    if len(pups) < 2 or any(p not in POWERUPS for p in pups):
        raise LevelFileError("field \"powerups\" must list at least 2 of %s" % ", ".join(sorted(POWERUPS)))
    for i, leg in enumerate(_entries(data, "route")):
        _point(leg.get("to"), "route[%d].to" % i)
        if leg.get("form") not in FORMS:
            raise LevelFileError("route[%d].form must be one of %s" % (i, ", ".join(FORMS)))
    for i, c in enumerate(_list(data, "coins")):
        _point(c, "coins[%d]" % i)
    for i, p in enumerate(_entries(data, "pickups")):
        if p.get("kind") not in PICKUPS:
            raise LevelFileError("pickups[%d].kind must be one of %s" % (i, ", ".join(sorted(PICKUPS))))
        _point(p.get("at"), "pickups[%d].at" % i)
    for i, p in enumerate(_entries(data, "places")):
        if p.get("kind") not in PLACES:
            raise LevelFileError("places[%d].kind must be one of %s" % (i, ", ".join(PLACES)))
        _point(p.get("at"), "places[%d].at" % i)
        _number(p.get("facing"), "places[%d].facing" % i, positive=False)
    for i, e in enumerate(_entries(data, "enemies")):
        where = "enemies[%d]" % i
        if e.get("kind") not in ENEMIES:
            raise LevelFileError("%s.kind must be one of %s" % (where, ", ".join(sorted(ENEMIES))))
        _point(e.get("at"), where + ".at")
        _number(e.get("facing"), where + ".facing", positive=False)
        for key in ("hp", "damage", "reward"):
            _number(e.get(key), "%s.%s" % (where, key), whole=True)
        for k, p in enumerate(_list(e, "patrol") if "patrol" in e else [None]):
            _point(p, "%s.patrol[%d]" % (where, k))
        if len(e["patrol"]) == 1:
            raise LevelFileError("%s.patrol has one point; a patrol needs two or more (none stands guard)" % where)
    for i, e in enumerate(_entries(data, "extras")):
        _point(e.get("at"), "extras[%d].at" % i)
        _number(e.get("hp"), "extras[%d].hp" % i, whole=True)
        for k, p in enumerate(_list(e, "patrol") if "patrol" in e else [None]):
            _point(p, "extras[%d].patrol[%d]" % (i, k))
        if len(e["patrol"]) == 1:
            raise LevelFileError("extras[%d].patrol has one point; a patrol needs two or more" % i)
    for i, t in enumerate(_entries(data, "targets")):
        if t.get("kind") not in TARGETS:
            raise LevelFileError("targets[%d].kind must be one of %s" % (i, ", ".join(TARGETS)))
        _point(t.get("at"), "targets[%d].at" % i)
        _number(t.get("hp"), "targets[%d].hp" % i, whole=True)
    for i, s in enumerate(_entries(data, "spawners")):
        if s.get("kind") != "drones":
            raise LevelFileError("spawners[%d].kind must be \"drones\"" % i)
        _point(s.get("at"), "spawners[%d].at" % i)
        _number(s.get("count"), "spawners[%d].count" % i, whole=True)
    for key in ("bombzones", "switchzones"):
        for i, z in enumerate(_entries(data, key)):
            _point(z.get("at"), "%s[%d].at" % (key, i))
    if goal["kind"] == "coins":
        laid = len(data["coins"]) * COIN_VALUE
        if laid < goal["count"]:
            raise LevelFileError("field \"coins\" lays out %d coins, too few for the goal of %d"
                                 % (len(data["coins"]), goal["count"]))
    elif len(data["targets"]) < goal["count"]:
        raise LevelFileError("field \"targets\" places %d targets, too few for the goal of %d"
                             % (len(data["targets"]), goal["count"]))
    return data


def read(path, level=None):
    """One level file, checked; raises LevelFileError with the file's name in it."""
    rel = os.path.relpath(path, ROOT)
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        raise LevelFileError("%s: cannot read the level file (%s)" % (rel, e))
    try:
        return check(data, level)
    except LevelFileError as e:
        raise LevelFileError("%s: %s" % (rel, e))


def read_all(folder=FOLDER):
    """The forty files in order; a bad one stops the generator naming it."""
    out = []
    for level in range(1, LEVELS + 1):
        try:
            out.append(read(os.path.join(folder, "level%02d.json" % level), level))
        except LevelFileError as e:
            raise SystemExit(str(e))
    return out


def grounded(data, ground):
    """A copy of a checked level file with everything it places raised onto the ground where
    it was written under it; `ground(x, z)` is the height of the place's ground (None where it
    has none), or `ground` is None for a flat place (then the file itself is returned)."""
    if ground is None:
        return data

    def lift(p):
        g = ground(p[0], p[2])
        return [p[0], round(g, 2), p[2]] if g is not None and g > p[1] else p

    out = json.loads(json.dumps(data))
    out["start"]["position"] = lift(out["start"]["position"])
    for leg in out["route"]:
        leg["to"] = lift(leg["to"])
    out["coins"] = [lift(c) for c in out["coins"]]
    for key in ("pickups", "places", "enemies", "extras", "targets", "spawners", "bombzones", "switchzones"):
        for e in out[key]:
            e["at"] = lift(e["at"])
            if "patrol" in e:
                e["patrol"] = [lift(p) for p in e["patrol"]]
    return out


# --- the level template ----------------------------------------------------------------------

def _patrol_path(pid, name, points):
    return obj(name, [], [obj("P%d" % k, [], position=p) for k, p in enumerate(points)], id=pid)


def _drone_pad(at, count, index):
    # The first pad keeps the plain id; a second or third pad of the level gets its own.
    return drone_pad_at(at[0], at[2], count, y=at[1], pad_id="dronepad" if index == 0 else "dronepad%d" % (index + 1))


def _bomb_zone(at, index):
    return bomb_zone_at(at[0], at[2], y=at[1], index=index)


def _opponents(data):
    out, enemy_ids, extra_ids, paths = [], [], [], []
    for i, e in enumerate(data["enemies"]):
        template, weapon = ENEMIES[e["kind"]]
        eid = "enemy%02d" % (i + 1)
        enemy_ids.append("#" + eid)
        entry = {"id": eid, "name": "Enemy%02d" % (i + 1), "template": template, "position": e["at"],
                 "rotation": [0, e["facing"], 0], "active": i == 0,
                 "components": [comp("DamageManager", HP=e["hp"], rewardcoins=e["reward"])],
                 "overrides": [{"path": weapon, "component": "MissileLauncher", "fields": {"damage": e["damage"]}}]}
        if e.get("patrol"):
            paths.append(_patrol_path("route" + eid, "Route%02d" % (i + 1), e["patrol"]))
            entry["components"].append(comp("PathFollower", path="#route" + eid))
        out.append(entry)
    for k, e in enumerate(data["extras"]):
        xid = "extra%02d" % (k + 1)
        extra_ids.append("#" + xid)
        entry = {"id": xid, "name": "Extra%02d" % (k + 1), "template": "templates/combat/heavywalker.json",
                 "position": e["at"], "active": k == 0, "components": [comp("DamageManager", HP=e["hp"])]}
        if e.get("patrol"):
            paths.append(_patrol_path("route" + xid, "ExtraRoute%02d" % (k + 1), e["patrol"]))
            entry["components"].append(comp("PathFollower", path="#route" + xid))
        out.append(entry)
    for k, s in enumerate(data["spawners"]):
        out += _drone_pad(s["at"], s["count"], k)
    for i, z in enumerate(data["bombzones"]):
        out += _bomb_zone(z["at"], i + 1)
    routes = obj("PatrolRoutes", [], paths)
    counter = obj("Opponents", [comp("enemycounter", enemies=enemy_ids, extras=extra_ids),
                                comp("enemypaths", pathz=["#" + r["id"] for r in paths])], out + [routes])
    return [counter]


def _targets(data):
    if not data["targets"]:
        return []
    out = []
    for i, t in enumerate(data["targets"]):
        out.append({"id": "target%02d" % (i + 1), "name": "Target%02d" % (i + 1),
                    "template": "templates/targets/%s.json" % t["kind"], "position": t["at"],
                    "components": [comp("DamageManager", HP=t["hp"])]})
    return [obj("Targets", [], out)]


def template(data, challenge):
    """The level template of a checked level file; `challenge` builds a form place
    (challenges_content.challenge)."""
    level = data["level"]
    coins = [{"template": "templates/coin.json", "name": "Coin%02d" % (i + 1), "position": p}
             for i, p in enumerate(data["coins"])]
    counts = {}
    pickups = []
    for p in data["pickups"]:
        prefix, tpl = PICKUPS[p["kind"]]
        counts[prefix] = counts.get(prefix, 0) + 1
        pickups.append({"name": "%s%02d" % (prefix, counts[prefix]), "template": tpl, "position": p["at"]})
    pickups.sort(key=lambda p: 0 if p["name"].startswith("Token") else 1)
    pickups.append(obj("Powerups", [], [
        {"name": "Powerup%d" % i, "template": POWERUPS[kind], "active": False, "position": [0, 0, -300]}
        for i, kind in enumerate(data["powerups"])]))
    pickups.append(obj("Challenges", [], [challenge(p["kind"], i + 1, p["at"], p["facing"])
                                          for i, p in enumerate(data["places"])]))
    opponents = _opponents(data)
    zones = [{"template": "templates/vehicles/switchzone.json", "name": "SwitchZone" if i == 0 else "SwitchZone%d" % (i + 1),
              "position": z["at"]} for i, z in enumerate(data["switchzones"])]
    return {"template": obj("Level%02d" % level, [], coins + pickups + opponents + zones + _targets(data),
                            active=False)}


def dump(data):
    """A level file's text as the designer reads it: one field a line, one entry a line."""
    def one(v):
        return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    lines = []
    for key in KEYS:
        v = data[key]
        if isinstance(v, list) and v and isinstance(v[0], (dict, list)):
            lines.append(" %s: [\n%s\n ]" % (json.dumps(key), ",\n".join("  " + one(e) for e in v)))
        else:
            lines.append(" %s: %s" % (json.dumps(key), one(v)))
    return "{\n" + ",\n".join(lines) + "\n}\n"


# --- the targets' templates --------------------------------------------------------------------

def _target(name, parts, size, hp, wreck):
    """A marked object of a target level: solid, with a health bar, a fire below half its
    hit points, a marker that hovers over it so it is seen from afar, and its wreck."""
    w, h, d = size
    marker = obj("Marker", [comp("LoopRotation", degreesPerSecond=[0, 120, 0])], [
        mesh("Arrow", "cone", "#FF3D00", (0, 0, 0), (0.9, 0.9, 0.9), rotation=(180, 0, 0)),
    ], position=[0, h + 2.4, 0])
    bar = obj("HealthBar", [], [
        mesh("Back", "box", "#212121", (0, 0, 0), (2.1, 0.24, 0.12)),
        obj("Bar", [], [mesh("Fill", "box", "#FF6D00", (0, 0, 0), (2.0, 0.2, 0.16))], id="bar"),
    ], position=[0, h + 1.0, 0])
    fire = obj("Fire", [comp("ParticleSystem", looping=True, playOnEnable=False, duration=1.0, startLifetime=0.9,
                             startSpeed=2.5, spreadAngle=25, startSize=1.0, endSize=0.2, emissionRate=30,
                             maxParticles=60, startColor=[1, 0.6, 0.1, 1], endColor=[0.3, 0.3, 0.3, 0])],
               id="fire", position=[0, h * 0.8, 0])
    return {"template": obj(name, [
        comp("DamageManager", HP=hp, HitSound=["audio/sfx/impact_metal.wav"], Effect=wreck, enemybar="#bar",
             OnFireParticle="#fire", rewardcoins=0, hitRadius=max(w, d) * 0.6),
        comp("RigidBody", isKinematic=True, useGravity=False),
        comp("BoxCollider", center=[0, h / 2, 0], size=[w, h, d]),
    ], parts + [bar, fire, marker], tag="Target", layer="Enemy", active=True)}


def target_templates():
    """content/templates/targets/<kind>.json: a fuel tank, a radar dish, a generator."""
    wreck = "templates/combat/carwreck.json"
    return {
        "templates/targets/fueltank.json": _target("FuelTank", [
            mesh("Tank", "cylinder", "#ECEFF1", (0, 1.6, 0), (3.2, 1.6, 3.2)),
            mesh("Band", "cylinder", "#D84315", (0, 2.2, 0), (3.3, 0.25, 3.3)),
            mesh("Cap", "cylinder", "#90A4AE", (0, 3.3, 0), (1.2, 0.15, 1.2)),
            mesh("Pipe", "box", "#546E7A", (1.8, 0.5, 0), (0.8, 0.3, 0.3))], (3.2, 3.4, 3.2), 900, wreck),
        "templates/targets/radar.json": _target("Radar", [
            mesh("Mast", "box", "#607D8B", (0, 1.5, 0), (0.5, 3.0, 0.5)),
            mesh("Dish", "cylinder", "#CFD8DC", (0, 3.4, 0.3), (2.6, 0.15, 2.6), rotation=(70, 0, 0)),
            mesh("Feed", "box", "#FF7043", (0, 3.6, 1.1), (0.2, 0.2, 0.9)),
            mesh("Base", "box", "#455A64", (0, 0.3, 0), (1.6, 0.6, 1.6))], (2.6, 4.4, 2.6), 900, wreck),
        "templates/targets/generator.json": _target("Generator", [
            mesh("Housing", "box", "#558B2F", (0, 1.1, 0), (3.0, 2.2, 2.0)),
            mesh("Vent", "box", "#33691E", (0, 2.3, 0), (2.2, 0.2, 1.4)),
            mesh("Stripe", "box", "#FBC02D", (0, 1.1, 1.01), (2.8, 0.3, 0.02)),
            mesh("Exhaust", "cylinder", "#424242", (1.1, 2.8, -0.5), (0.3, 0.6, 0.3))], (3.0, 2.4, 2.0), 900, wreck),
    }
