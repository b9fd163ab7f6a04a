"""The fight's content, for tools/make_gameplay.py: opponents, traffic, wrecks and pets, the
player forms' weapons and hit points, the HUD health bar, and each level's list of enemies.

    import combat_content
    combat_content.write_assets(write)          # templates and animations
    level children += combat_content.level_opponents(level, start, goal)
    combat_content.arm_scene(objects)           # forms, HUD, traffic, colliders

Opponents and pets are skinned models (tools/models/: the olive soldier with his rifle, the
red combat robot with its cannon arm, the same robot bigger and darker for the "Extra"
opponents, the piggy and the chicken); traffic cars come in many colours, a third of them
with a turret. Levels list more and tougher enemies as they rise.
"""
import math
from scene_parts import call, comp, mesh, model, model_avatar, obj, rect
import actions_table
import forms_content
import place_traffic
import places
import vehicle_models

FORMS = ["robot", "animal", "car", "flyingcar", "toy", "tank", "rickshaw"]
# What the player's weapons lock on to: the opponents, not the traffic (a car is still hit
# when it is in the way).
LOCK_TAGS = ["Enemy", "Extra", "Drone", "Target"]
# The spawner sets a copy's x scale to a whole number from 5 to 19 (its width varies from copy
# to copy); spawned templates are modelled at this fraction of their width, so that an average
# copy has the designed size.
SPAWN_WIDTH = 1.0 / 12


def fire(name="Fire", position=(0, 1.2, 0), size=0.6):
    return obj(name, [comp("ParticleSystem", looping=True, playOnEnable=False, duration=1.0, startLifetime=0.8,
                           startSpeed=2.5, spreadAngle=20, startSize=size, endSize=0.1, emissionRate=30,
                           maxParticles=60, startColor=[1, 0.6, 0.1, 1], endColor=[0.3, 0.3, 0.3, 0])],
               position=list(position))


def health_bar(height, width=1.2):
    """A bar over the head: a dark back and the fill that DamageManager shrinks along x."""
    return obj("HealthBar", [], [
        mesh("Back", "box", "#212121", (0, 0, 0), (width + 0.1, 0.2, 0.12)),
        obj("Bar", [], [mesh("Fill", "box", "#E53935", (0, 0, 0), (width, 0.16, 0.16))], id="bar"),
    ], position=[0, height, 0])


def launcher(name, kind, position, muzzle_sound, id=None, essential=False, **fields):
    """A launcher and the player its shots and reloads sound on; the player's own weapons are
    `essential`, so a crowded fight never drops them."""
    f = dict(kind=kind, fireSound=muzzle_sound, reloadSound="audio/sfx/%s_reload.wav" % kind, explosionSound="audio/sfx/explosion_medium.wav")
    f.update(fields)
    sound = comp("AudioPlayer", playOnEnable=False, volume=0.7)
    if essential:
        sound["fields"]["essential"] = True
    o = obj(name, [comp("MissileLauncher", **f), sound], position=list(position))
    if id:
        o["id"] = id
    return o


# --- animation controllers ----------------------------------------------------------------

def rot(t, x, y=0, z=0):
    return [t, x, y, z]


def walker_controller(name, file, run_speed):
    """An opponent's poses on its model's clips: "run" while it patrols, "idle" (the sentry's
    state while it engages: the model's aimed, firing stance) and "rest" (standing at ease).
    The model is the opponent's child "Model", reached through the avatar."""
    return {
        "controller": name,
        "layers": [{"name": "Base", "default": "run", "states": [
            {"name": "run", "clip": "models/%s.glb#run" % file, "speed": run_speed},
            {"name": "idle", "clip": "models/%s.glb#shoot" % file},
            {"name": "rest", "clip": "models/%s.glb#idle" % file}]}],
    }


def player_robot_controller(run_speed):
    """The robot form's moves on its model's clips (models/robot.glb, reached through the
    avatar): "idle" standing, "run" while the locomotion's "Forward" is above 0.1, the two
    fire moves (their clips' events fire the weapon) and the smash ("attack": the clip
    "smash", whose event throws the shock ring). Each move returns to "idle" at its end."""
    clip = lambda name: "models/robot.glb#" + name
    moves = [("shoot", "shoot"), ("shoot1", "shoot1"), ("attack", "smash")]
    return {
        "controller": "player_robot",
        "parameters": [{"name": "Forward", "type": "float", "default": 0}],
        "layers": [{"name": "Base", "default": "idle", "states": [
            {"name": "idle", "clip": clip("idle")},
            {"name": "run", "clip": clip("run"), "speed": run_speed}] + [
            {"name": state, "clip": clip(name)} for state, name in moves],
            "transitions": [
                {"from": "idle", "to": "run", "conditions": [{"parameter": "Forward", "mode": "greater", "value": 0.1}]},
                {"from": "run", "to": "idle", "conditions": [{"parameter": "Forward", "mode": "less", "value": 0.1}]}] + [
                {"from": state, "to": "idle", "exitTime": 1} for state, _ in moves]}],
    }


# --- opponents ------------------------------------------------------------------------------

def soldier_model():
    return model("Model", "soldier", driven=True)


HEAVY_MATERIAL = "materials/combat/heavywalker.json"


def robot_model(scale=1.0, material=None):
    """The combat robot's model; a `material` (white in the file) tints its vertex colours."""
    overrides = None
    if material:
        overrides = [{"path": "Armature/CombatBotBody", "component": "SkinnedMeshRenderer", "field": "material",
                      "value": material}]
    return model("Model", "combatbot", driven=True, overrides=overrides, scale=[scale] * 3)


def opponent(name, tag, body, controller, watch, hp, radius, height, weapon, reward, wreck, speed, steps):
    """`steps`: the sounds of its feet and the length of its model's shins (m), for the
    footsteps of its run (a quiet step from the landing foot, a puff of dust)."""
    sounds, shin = steps
    feet, dust = forms_content.footsteps("stepdust", sounds, 0.22, shin=shin, dust=3)
    return {"template": obj(name, [
        comp("DamageManager", HP=hp, HitSound=["audio/sfx/impact_metal.wav"], Effect=wreck, enemybar="#bar", OnFireParticle="#fire",
             rewardcoins=reward, pets=["templates/combat/piggy.json", "templates/combat/chicken.json"], hitRadius=radius),
        comp("PathFollower", speed=speed, mode="loop", faceDirection=True),
        comp("objstopass"),
        comp("WeaponController", TargetTag=["Player"]),
        comp(watch),
        comp("AnimationController", controller="anim/combat/%s.json" % controller,
             avatar="anim/combat/%s_avatar.json" % controller),
        comp("RigidBody", isKinematic=True, useGravity=False),
        comp("BoxCollider", center=[0, height / 2, 0], size=[radius * 1.2, height, radius]),
        feet,
    ], [body, weapon, health_bar(height + 0.5), obj("Fire", fire()["components"], id="fire",
                                                     position=[0, height * 0.6, 0]), dust],
        tag=tag, layer="Enemy", active=False)}


def soldier():
    # The rifle's muzzle where the model aims it (1.8 m tall, rifle at the chest).
    gun = launcher("Rifle", "bullet", (0.3, 1.2, 0.85), "audio/sfx/bullet_shot.wav", damage=30, fireInterval=0.4, magazine=12,
                   reloadTime=1.8, spread=1.5, range=120, lockAngle=35, lockRange=70)
    return opponent("Soldier", "Enemy", soldier_model(), "soldier", "enemywatch", 240, 0.9, 2.0,
                    gun, 100, "templates/combat/wreck.json", 2.5, (forms_content.FOOT_STEPS, 0.48))


def combat_robot():
    # The pod's tubes on the model's right shoulder (2.1 m tall).
    pod = launcher("RocketPod", "rocket", (0.36, 1.85, 0.35), "audio/sfx/rocket_shot.wav", damage=90, fireInterval=1.6, magazine=4,
                   reloadTime=3.0, speed=28, turnRate=90, explosionRadius=3.0, explosionDamage=50, lockAngle=40,
                   lockRange=70)
    return opponent("CombatRobot", "Enemy", robot_model(), "combatrobot",
                    "enemywatch1", 500, 1.3, 2.3, pod, 200, "templates/combat/wreck.json", 1.8,
                    (forms_content.ROBOT_STEPS, 0.56))


def heavy_walker():
    # The combat robot 1.15 times as big (2.4 m) and darker; its cannon arm fires.
    guns = launcher("TwinGuns", "bullet", (0.6, 1.9, 1.3), "audio/sfx/cannon_shot.wav", damage=40, fireInterval=0.3, magazine=20,
                    reloadTime=2.5, spread=2.0, lockAngle=40, lockRange=70, tracerColor=[1, 0.2, 0.2, 1])
    return opponent("HeavyWalker", "Extra", robot_model(1.15, HEAVY_MATERIAL), "heavywalker",
                    "enemywatch", 1200, 1.9, 2.6, guns, 0, "templates/combat/wreck.json", 1.2,
                    (forms_content.ROBOT_STEPS, 0.56))


def drone():
    """A gun drone, the spawners' wave: it comes in 20 m up and sinks onto its pad (drag holds
    its fall to about 6 m/s), tilting toward the form it sees and firing at it on the way and
    from the ground. Widths are modelled at SPAWN_WIDTH (the spawner stretches x); `k` sizes
    the whole drone (m)."""
    w, k = SPAWN_WIDTH, 1.7
    rotors = []
    for i, (x, z) in enumerate(((-0.75, 0.6), (0.75, 0.6), (-0.75, -0.6), (0.75, -0.6))):
        rotors += [mesh("Arm%d" % i, "box", "#263238", (k * x * w / 2, 0, k * z / 2), (k * 0.75 * w, k * 0.08, k * 0.12)),
                   mesh("Rotor%d" % i, "cylinder", "#B0BEC5", (k * x * w, k * 0.12, k * z), (k * 0.7 * w, 0.02, k * 0.7))]
    gun = launcher("DroneGun", "bullet", (0, -0.3 * k, 0.7 * k), "audio/sfx/bullet_shot.wav", damage=14, fireInterval=0.5,
                   magazine=10, reloadTime=2.0, spread=2.5, range=90, lockAngle=70, lockRange=70,
                   tracerColor=[1, 0.4, 0.2, 1])
    bar = obj("HealthBar", [], [
        mesh("Back", "box", "#212121", (0, 0, 0), (1.3 * w, 0.16, 0.1)),
        obj("Bar", [], [mesh("Fill", "box", "#E53935", (0, 0, 0), (1.2 * w, 0.12, 0.14))], id="bar"),
    ], position=[0, 0.8 * k, 0])
    body = [mesh("Hull", "sphere", "#455A64", (0, 0, 0), (k * 1.1 * w, k * 0.45, k * 1.2)),
            mesh("Eye", "box", "#FF1744", (0, 0, 0.6 * k), (k * 0.5 * w, k * 0.1, 0.05)),
            mesh("Skid", "box", "#212121", (0, -0.32 * k, 0), (k * 0.9 * w, 0.05, k * 0.9))]
    return {"template": obj("Drone", [
        comp("DamageManager", HP=180, HitSound=["audio/sfx/impact_metal.wav"], Effect="templates/combat/wreck.json",
             enemybar="#bar", OnFireParticle="#fire", rewardcoins=100, hitRadius=1.1 * k),
        comp("PathFollower", speed=0.0, mode="loop", faceDirection=False),  # no route: it holds its pad
        comp("objstopass"),
        comp("WeaponController", TargetTag=["Player"]),
        comp("enemywatch1"),
        # Falls under drag; the sentry alone turns it.
        comp("RigidBody", mass=30.0, drag=1.5, useGravity=True, freezeRotationX=True, freezeRotationY=True,
             freezeRotationZ=True),
        comp("BoxCollider", center=[0, -0.05 * k, 0], size=[k * 1.6 * w, k * 0.6, k * 1.3]),
    ], [obj("Model", [], body + rotors), gun, bar, obj("Fire", fire()["components"], id="fire", position=[0, 0.3 * k, 0])],
        tag="Drone", layer="Enemy", active=False)}


def bomb():
    """A spinning bomb of the bombardment zones: dropped 20 m up, it tumbles about its forward
    axis as it falls and bursts where it lands, hurting whatever stands near. Its length is
    modelled at SPAWN_WIDTH (the spawner stretches x, so bombs come in many lengths)."""
    w = SPAWN_WIDTH
    blast = obj("Blast", [comp("SmashImpact", radius=4.5, damage=160),
                          comp("ParticleSystem", looping=False, playOnEnable=True, duration=0.2, burstCount=45,
                               emissionRate=0, startLifetime=0.9, startSpeed=9, spreadAngle=70, startSize=1.1,
                               endSize=0.2, gravity=4.0, maxParticles=60, startColor=[1, 0.55, 0.1, 1],
                               endColor=[0.25, 0.22, 0.2, 0]),
                          comp("AudioPlayer", clip="audio/sfx/explosion_medium.wav", playOnEnable=True, spatial=True,
                               volume=0.9)], [], id="blast", active=False)
    return {"template": obj("Bomb", [
        comp("RigidBody", mass=40.0, drag=0.05, angularDrag=0.5, useGravity=True, collisionDetection="continuous"),
        comp("BoxCollider", center=[0, 0, 0], size=[1.3 * w, 0.5, 0.5]),
        comp("WeaponScript", activated=True, rotationSpeed=540.0, explosion="#blast"),
        comp("DeadTime", LifeTime=4.0),
    ], [mesh("Shell", "cylinder", "#37474F", (0, 0, 0), (0.45, 0.6 * w, 0.45), rotation=(0, 0, 90)),
        mesh("Band", "cylinder", "#FBC02D", (0.25 * w, 0, 0), (0.48, 0.06 * w, 0.48), rotation=(0, 0, 90)),
        mesh("Nose", "sphere", "#263238", (0.6 * w, 0, 0), (0.3 * w, 0.42, 0.42)),
        mesh("FinA", "box", "#B71C1C", (-0.6 * w, 0, 0), (0.25 * w, 0.7, 0.05)),
        mesh("FinB", "box", "#B71C1C", (-0.6 * w, 0, 0), (0.25 * w, 0.05, 0.7)),
        blast], tag="Bomb", layer="Projectile", active=False)}


CAR_COLOURS = ["#1E88E5", "#FDD835", "#43A047", "#FB8C00", "#8E24AA", "#ECEFF1", "#00ACC1", "#6D4C41"]


def car_model(color, kind="saloon"):
    return obj("Model", [], vehicle_models.traffic_parts(kind, color))


def traffic_car(turret, kind="saloon"):
    size, centre = vehicle_models.TRAFFIC_BOX[kind]
    children = [car_model(vehicle_models.TAXI_YELLOW if kind == "taxi" else "#1E88E5", kind),
                health_bar(size[1] + 1.0, 1.6), obj("Fire", fire()["components"], id="fire",
                                                                  position=[0, 1.4, 0])]
    comps = [
        comp("DamageManager", HP=400, HitSound=["audio/sfx/impact_metal.wav"], Effect="templates/combat/carwreck.json",
             enemybar="#bar", OnFireParticle="#fire", rewardcoins=150,
             pets=["templates/combat/piggy.json", "templates/combat/chicken.json"], hitRadius=1.4),
        comp("PathFollower", speed=9.0, mode="loop", faceDirection=True),
        comp("RigidBody", isKinematic=True, useGravity=False),
        comp("BoxCollider", center=centre, size=size),
    ]
    if turret:
        gun = launcher("TurretGun", "bullet", (0, 0.25, 1.0), "audio/sfx/bullet_shot.wav", damage=18, fireInterval=0.35,
                       magazine=15, reloadTime=2.0, spread=2.0, lockAngle=45, lockRange=70)
        children.append(obj("Turret", [], [mesh("Base", "cylinder", "#37474F", (0, 0, 0), (0.9, 0.2, 0.9)),
                                           mesh("Barrel", "cylinder", "#212121", (0, 0.25, 0.6), (0.18, 0.6, 0.18),
                                                rotation=(90, 0, 0)), gun], id="turret", position=[0, 1.75, -0.3]))
        comps += [comp("WeaponController", TargetTag=["Player"]), comp("trafficwatch", selectedgun="#turret")]
    return {"template": obj("TrafficCar", comps, children, tag="TrafficCar", layer="Traffic")}


def wreck(name, size, chunks):
    return {"template": obj(name, [
        comp("RigidBody", mass=800.0, drag=0.2, angularDrag=0.5),
        comp("BoxCollider", center=[0, size[1] / 2, 0], size=list(size)),
        comp("DeadTime", LifeTime=5.0),
    ], chunks + [fire("Fire", (0, size[1], 0), 0.9),
                 obj("Smoke", [comp("ParticleSystem", looping=True, playOnEnable=True, startLifetime=2.0, startSpeed=2,
                                    spreadAngle=15, startSize=0.8, endSize=2.0, emissionRate=12, maxParticles=40,
                                    startColor=[0.25, 0.25, 0.25, 0.8], endColor=[0.5, 0.5, 0.5, 0])],
                     position=[0, size[1] + 0.5, 0])], layer="Wreck", active=False)}


def pet(name, file, scale):
    """A pet that pops out of a wreck: its model turning on the spot (about the vertical; the
    rotation's default rolls it over like a wheel), playing its own idle."""
    return {"template": obj(name, [comp("LoopRotation", degreesPerSecond=[0, 90, 0])],
                            [model("Model", file, scale=[scale] * 3)], active=False)}


def templates():
    return {
        "templates/combat/soldier.json": soldier(),
        "templates/combat/combatrobot.json": combat_robot(),
        "templates/combat/heavywalker.json": heavy_walker(),
        "templates/combat/drone.json": drone(),
        "templates/combat/bomb.json": bomb(),
        "templates/combat/trafficcar.json": traffic_car(False),
        "templates/combat/trafficturret.json": traffic_car(True),
        "templates/combat/trafficvan.json": traffic_car(False, "van"),
        "templates/combat/traffictaxi.json": traffic_car(False, "taxi"),
        "templates/combat/wreck.json": wreck("Wreck", (1.4, 0.8, 1.2), [
            mesh("Hull", "box", "#3E2723", (0, 0.4, 0), (1.4, 0.8, 1.2)),
            mesh("Scrap", "box", "#212121", (0.3, 0.9, 0.1), (0.6, 0.3, 0.5), rotation=(20, 30, 10))]),
        "templates/combat/carwreck.json": wreck("CarWreck", (1.9, 1.0, 4.0), [
            mesh("Hull", "box", "#263238", (0, 0.5, 0), (1.9, 0.9, 4.0)),
            mesh("Roof", "box", "#212121", (0, 1.1, -0.3), (1.5, 0.35, 1.8), rotation=(0, 0, 8))]),
        # The heavy walker's shell: the combat robot's colours darkened to a gunmetal red.
        HEAVY_MATERIAL: {"color": [0.5, 0.54, 0.62, 1]},
        "templates/combat/piggy.json": pet("Piggy", "piggy", 1.4),
        "templates/combat/chicken.json": pet("Chicken", "chicken", 1.4),
    }


def animations():
    return {
        "anim/combat/soldier.json": walker_controller("soldier", "soldier", 0.75),
        "anim/combat/soldier_avatar.json": model_avatar("soldier", "soldier", "Model"),
        "anim/combat/combatrobot.json": walker_controller("combatrobot", "combatbot", 0.7),
        "anim/combat/combatrobot_avatar.json": model_avatar("combatrobot", "combatbot", "Model"),
        "anim/combat/heavywalker.json": walker_controller("heavywalker", "combatbot", 0.5),
        "anim/combat/heavywalker_avatar.json": model_avatar("heavywalker", "combatbot", "Model"),
        # The robot's stride is about 2.7 m a pass at speed 1 on its 1.25-times model: 1.4 keeps
        # its feet on the ground at the form's 6 m/s.
        "anim/combat/player_robot.json": player_robot_controller(1.4),
        "anim/combat/player_robot_avatar.json": model_avatar("player_robot", "robot", "Model"),
    }


def write_assets(write):
    for rel, data in list(templates().items()) + list(animations().items()):
        write(rel, data)


# --- each level's opponents -----------------------------------------------------------------

def enemy_count(level):
    return 3 + (level - 1) // 3


def extra_count(level):
    return 0 if level < 5 else 1 + (level - 5) // 12


def is_robot(level, i):
    return level >= 3 and i % 3 == 2


def reward_unit(level, goal):
    """Coins per soldier (a robot pays twice that), so that the level can be won by fighting."""
    weight = sum(2 if is_robot(level, i) else 1 for i in range(enemy_count(level)))
    return int(math.ceil(goal / weight / 50.0)) * 50


def clamp(v):
    return max(-180.0, min(180.0, v))


def patrol(x, z, half):
    return [[round(x - half, 2), 0, round(z - half, 2)], [round(x + half, 2), 0, round(z - half, 2)],
            [round(x + half, 2), 0, round(z + half, 2)], [round(x - half, 2), 0, round(z + half, 2)]]


def inside(x, z, blocks, margin):
    return any(abs(x - bx) < h + margin and abs(z - bz) < h + margin for bx, bz, h in blocks)


def clear_line(a, b, blocks):
    steps = int(math.hypot(b[0] - a[0], b[1] - a[1]) / 0.5) + 1
    return not any(inside(a[0] + (b[0] - a[0]) * k / steps, a[1] + (b[1] - a[1]) * k / steps, blocks, 1.5)
                   for k in range(steps + 1))


def enemy_spot(start, i, blocks):
    """Where enemy i stands: the first in plain sight of the start, the others around the
    level's ground, never inside a building."""
    sx, _, sz = start
    if i == 0:
        for dx, dz in ((5, 28), (-5, 28), (10, 30), (-10, 30), (12, 20), (-12, 20), (3, 18)):
            if clear_line((sx, sz), (sx + dx, sz + dz), blocks):
                return sx + dx, sz + dz
        return sx + 3.0, sz + 18.0
    for extra in range(0, 60, 4):
        a = math.radians(i * 77.0 + extra * 7)
        r = 20.0 + 5.0 * i + extra
        x, z = clamp(sx + r * math.sin(a)), clamp(sz + 40.0 + r * math.cos(a))
        if not inside(x, z, blocks, 5.0):
            return x, z
    return x, z


def footprints(buildings):
    """(x, z, half width) of the city's blocks, from their mesh entries."""
    return [(b["position"][0], b["position"][2], b["scale"][0] / 2) for b in buildings]


def has_drone_waves(level):
    """From level 8, every second level has a drone pad whose spawner keeps drones coming."""
    return level >= 8 and level % 2 == 0


def drone_population(level):
    return 1 + (level >= 20) + (level >= 32)


def has_bomb_zone(level):
    """From level 11, every third level has a bombardment zone on its ground."""
    return level >= 11 and level % 3 == 2


def hazard_bearing(level):
    """Degrees off the start's forward axis where the level's drone pad lies: ahead, in view
    beyond the coins, left on odd levels and right on even ones; the bombardment zone lies on
    the other side."""
    side = 1 if level % 2 == 0 else -1
    return side * (25 + (level * 13) % 25)


def open_spot(start, bearing, distance, blocks, margin):
    """A point about `distance` from the start on `bearing` (degrees), turned until it is clear
    of the city's blocks by `margin`."""
    sx, _, sz = start
    for turn in range(0, 360, 15):
        for r in (distance, distance + 8, distance - 8):
            a = math.radians(bearing + turn)
            x, z = clamp(sx + r * math.sin(a)), clamp(sz + r * math.cos(a))
            if not inside(x, z, blocks, margin):
                return round(x, 2), round(z, 2)
    return round(clamp(sx + distance), 2), round(sz, 2)


def patrol_path(pid, name, points):
    """A patrol route for enemypaths: an object whose children are its waypoints."""
    return obj(name, [], [obj("P%d" % k, [], position=p) for k, p in enumerate(points)], id=pid)


def drone_pad(level, start, blocks):
    """A landing pad, the spawner on it (its marker hidden in play) and the point the pad
    assigns: drones come in 20 m over it and land, one more each time one is shot down."""
    x, z = open_spot(start, hazard_bearing(level), 60.0, blocks, 8.0)
    return drone_pad_at(x, z, drone_population(level))


def drone_pad_at(x, z, count, y=0, pad_id="dronepad"):
    """The landing pad and its spawner of `count` drones, centred at (x, z) on ground of height y;
    `pad_id` is the pad's id, which its spawner names (each pad of a level needs its own)."""
    pad = obj("DronePad", [], [
        mesh("Pad", "cylinder", "#37474F", (0, 0.03, 0), (9, 0.03, 9)),
        mesh("Ring", "cylinder", "#FBC02D", (0, 0.035, 0), (8, 0.02, 8)),
        mesh("Inner", "cylinder", "#37474F", (0, 0.04, 0), (7, 0.02, 7)),
        mesh("BarL", "box", "#FBC02D", (-1.2, 0.05, 0), (0.5, 0.02, 3.6)),
        mesh("BarR", "box", "#FBC02D", (1.2, 0.05, 0), (0.5, 0.02, 3.6)),
        mesh("BarM", "box", "#FBC02D", (0, 0.05, 0), (2.4, 0.02, 0.5)),
        mesh("Beacon", "cylinder", "#FF5252", (4.6, 0.6, 4.6), (0.3, 0.6, 0.3)),
    ], id=pad_id, position=[x, y, z])
    spawner = obj("DroneSpawner", [
        comp("MeshRenderer", mesh="cone", color="#FF5252"),
        comp("Spawner", Objectman="templates/combat/drone.json", timeSpawnMax=240, enemyCount=count, radiun=4),
        comp("SpawnPointassigner", spawnpoint="#" + pad_id),
    ], position=[x, y, z])
    return [pad, spawner]


def bomb_zone(level, start, blocks):
    """A striped square where bombs keep falling: two at a time, one every second or so."""
    x, z = open_spot(start, -hazard_bearing(level), 48.0, blocks, 12.0)
    return bomb_zone_at(x, z)


def bomb_zone_at(x, z, y=0, index=1):
    """The striped square and its bomb spawner, centred at (x, z) on ground of height y;
    `index` numbers a level's second and later zones, so that each spawner finds its own."""
    zid = "bombzone" if index == 1 else "bombzone%d" % index
    stripes = [mesh("Stripe%d" % k, "box", "#FBC02D" if k % 2 == 0 else "#212121", (-9 + 2 * k + 1, 0.03, 0),
                    (2, 0.02, 18)) for k in range(9)]
    zone = obj("BombZone", [], [mesh("Edge", "box", "#B71C1C", (0, 0.02, 0), (19.5, 0.02, 19.5))] + stripes + [
        obj("Sign", [], [mesh("Post", "cylinder", "#616161", (0, 1.2, 0), (0.15, 1.2, 0.15)),
                         mesh("Board", "box", "#FBC02D", (0, 2.6, 0), (1.6, 1.2, 0.08)),
                         mesh("Mark", "box", "#B71C1C", (0, 2.6, 0.05), (0.25, 0.8, 0.02))],
            position=[-10.5, 0, -10.5])], id=zid, position=[x, y, z])
    spawner = obj("BombSpawner", [
        comp("MeshRenderer", mesh="cone", color="#B71C1C"),
        comp("Spawner", Objectman="templates/combat/bomb.json", timeSpawnMax=50, enemyCount=2, radiun=8),
        comp("SpawnPointassigner", spawnpoint="#" + zid),
    ], position=[x, y, z])
    return [zone, spawner]


def level_opponents(level, start, goal, buildings):
    """The enemies (in the order they come in) and the "Extra" opponents of a level, with the
    enemycounter that lists them and the enemypaths that hold their patrol routes; the drone
    pad and the bombardment zone of the levels that have them."""
    unit = reward_unit(level, goal)
    blocks = footprints(buildings)
    out, enemy_ids, extra_ids, paths = [], [], [], []
    for i in range(enemy_count(level)):
        x, z = enemy_spot(start, i, blocks)
        robot = is_robot(level, i)
        hp = 500 + 25 * (level - 1) if robot else 200 + 12 * (level - 1)
        damage = 90 + 3 * level if robot else 25 + level // 2
        eid = "enemy%02d" % (i + 1)
        enemy_ids.append("#" + eid)
        half = 4.0 if robot else 5.0
        if i == 0:  # the one in sight of the start patrols beside the coin line, not across it
            half = max(1.0, min(half, abs(x - start[0]) - 3.0))
        paths.append(patrol_path("route" + eid, "Route%02d" % (i + 1), patrol(x, z, half)))
        out.append({"id": eid, "name": "Enemy%02d" % (i + 1),
                    "template": "templates/combat/%s.json" % ("combatrobot" if robot else "soldier"),
                    "position": [round(x, 2), 0, round(z, 2)], "rotation": [0, 180, 0], "active": i == 0,
                    "components": [comp("DamageManager", HP=hp, rewardcoins=unit * (2 if robot else 1)),
                                   comp("PathFollower", path="#route" + eid)],
                    "overrides": [{"path": "RocketPod" if robot else "Rifle", "component": "MissileLauncher",
                                   "fields": {"damage": damage}}]})
    sx, _, sz = start
    for k in range(extra_count(level)):
        x, z = clamp(sx - 25.0 + 12 * k), clamp(sz + 60.0 + 10 * k)
        xid = "extra%02d" % (k + 1)
        extra_ids.append("#" + xid)
        paths.append(patrol_path("route" + xid, "ExtraRoute%02d" % (k + 1), patrol(x, z, 6.0)))
        out.append({"id": xid, "name": "Extra%02d" % (k + 1), "template": "templates/combat/heavywalker.json",
                    "position": [round(x, 2), 0, round(z, 2)], "active": k == 0,
                    "components": [comp("DamageManager", HP=1200 + 30 * level),
                                   comp("PathFollower", path="#route" + xid)]})
    if has_drone_waves(level):
        out += drone_pad(level, start, blocks)
    if has_bomb_zone(level):
        out += bomb_zone(level, start, blocks)
    routes = obj("PatrolRoutes", [], paths)
    counter = obj("Opponents", [comp("enemycounter", enemies=enemy_ids, extras=extra_ids),
                                comp("enemypaths", pathz=["#" + r["id"] for r in paths])], out + [routes])
    return [counter]


# --- the scene: forms, HUD, traffic, colliders ------------------------------------------------

FORM_RADIUS = {"robot": 1.6, "animal": 1.0, "car": 1.3, "flyingcar": 1.3, "toy": 1.0, "tank": 1.6, "rickshaw": 1.2}


def form_weapons(form):
    """Launchers of the forms that fight, on children (a controller collects them at creation)."""
    common = dict(targetTags=LOCK_TAGS, lockRange=90, essential=True)
    if form == "robot":
        # At the pod on its right shoulder and the cannon out of its raised right fist.
        return [launcher("RocketPod", "rocket", (0.28, 2.0, 0.5), "audio/sfx/rocket_shot.wav", id="robot_launcher0",
                         damage=450, fireInterval=0.4, magazine=8, reloadTime=2.5, speed=45, turnRate=150,
                         explosionRadius=4.0, explosionDamage=250, lockAngle=40, **common),
                launcher("ArmCannon", "bullet", (0.48, 1.72, 1.15), "audio/sfx/cannon_shot.wav", id="robot_launcher1", damage=220,
                         fireInterval=0.2, magazine=12, reloadTime=1.5, lockAngle=30, tracerColor=[0.3, 0.9, 1, 1],
                         **common)]
    if form == "car":
        return [launcher("HoodGun", "bullet", (0, 1.1, 2.3), "audio/sfx/bullet_shot.wav", damage=35, fireInterval=0.12, magazine=40,
                         reloadTime=2.0, spread=1.0, lockAngle=25, **common)]
    if form == "flyingcar":
        return [launcher("WingRockets", "rocket", (0, 0.8, 2.4), "audio/sfx/rocket_shot.wav", damage=250, fireInterval=0.6,
                         magazine=6, reloadTime=2.5, speed=50, turnRate=120, explosionRadius=3.0, explosionDamage=120,
                         lockAngle=30, **common)]
    if form == "tank":
        return [launcher("Cannon", "rocket", (0, 1.4, 3.0), "audio/sfx/cannon_shot.wav", damage=600, fireInterval=1.2,
                         magazine=5, reloadTime=3.0, speed=60, turnRate=60, explosionRadius=5.0, explosionDamage=300,
                         lockAngle=20, rocketColor=[0.3, 0.3, 0.3, 1], **common)]
    return []


# Where the robot's gear rides on its model (the bones' own frames, the model's metres: the
# copy is 1.25 times as big): the rocket pod on the right shoulder, the cannon's barrel out of
# the right fist, the magazine on the back.
SPINE = "Armature/Hips/Spine"
FOREARM_R = "Armature/Hips/Spine/UpperArm.R/LowerArm.R"


def robot_gear():
    """The robot's guns, shown while it fires (the pod, the cannon) or stands ready (the
    magazine), each on the bone it rides on; returns the model's overrides that hang them
    there, and the smash's shock ring for the form itself."""
    pod = obj("PodGun", [], [
        mesh("Pod", "box", "#2B2F3A", (0, 0, 0), (0.2, 0.18, 0.3)),
        mesh("Tubes", "box", "#FFC531", (0, 0.02, 0.155), (0.16, 0.12, 0.02))],
        id="robot_gun0", active=False, position=[0.22, 0.52, 0.0])
    cannon = mesh("CannonGun", "cylinder", "#3A3E48", (0, 0.32, 0), (0.12, 0.2, 0.12), id="robot_gun1", active=False)
    magazine = mesh("Pack", "box", "#FFC531", (0, 0.22, -0.4), (0.3, 0.22, 0.08), id="robot_gun2")
    overrides = [{"path": SPINE, "children": [pod, magazine]}, {"path": FOREARM_R, "children": [cannon]}]
    smash = obj("SmashImpact", [comp("SmashImpact", radius=7.0, damage=350),
                                comp("ParticleSystem", looping=False, playOnEnable=True, duration=0.2, burstCount=40,
                                     emissionRate=0, startLifetime=0.8, startSpeed=7, spreadAngle=85, startSize=0.7,
                                     endSize=0.2, maxParticles=60, startColor=[0.8, 0.7, 0.5, 1],
                                     endColor=[0.6, 0.55, 0.5, 0])],
                [mesh("Ring", "cylinder", "#FFCC80", (0, 0.05, 0), (7, 0.05, 7))], id="robot_smash", active=False,
                position=[0, 0, 1.5])
    return overrides, smash


def arm_form(form_obj):
    form = form_obj["name"]
    comps = form_obj.setdefault("components", [])
    children = form_obj.setdefault("children", [])
    comps.append(comp("DamageManager", HitSound=["audio/sfx/impact_metal.wav"], healthbar="#healthbar", OnFireParticle="#%s_fire" % form,
                      pets=["templates/combat/piggy.json", "templates/combat/chicken.json"], hitRadius=FORM_RADIUS[form],
                      Effect="templates/combat/carwreck.json" if form in ("car", "flyingcar", "tank", "rickshaw") else None))
    children.append(dict(fire("Fire", (0, 1.6, 0), 0.7), id="%s_fire" % form))
    guns = form_weapons(form)
    if guns:
        children += guns
        comps.append(comp("WeaponController", TargetTag=LOCK_TAGS, ShowCrosshair=True, hud="#gameplaycontrols"))
    if form == "robot":
        overrides, smash = robot_gear()
        body = next(c for c in children if c["name"] == "Model")
        body.setdefault("overrides", []).extend(overrides)
        body["id"] = "robot_model"
        children.append(smash)
        gear = ["#robot_model/robot_gun%d" % i for i in range(3)]
        comps += [comp("weapons", guns=gear, firebuttons=["#robot_fire1", "#robot_fire2"]),
                  comp("AnimationController", controller="anim/combat/player_robot.json",
                       avatar="anim/combat/player_robot_avatar.json"),
                  comp("neweffects", effect1="#robot_smash")]


def keycap(name, label, color, anchor, x, action, pad):
    """A key's cap in a corner of a button: yellow for the keyboard, grey for the pad; it
    shows the action's binding."""
    w = max(28, 12 + 10 * len(label))
    return obj(name, [rect(anchor, anchor, (x * (w / 2 + 3), -14), (w, 22)), comp("UiImage", color=color)],
               [obj("Label", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (w, 22)),
                              comp("UiText", text=label, fontSize=14, color="#101820", alignment="middle-center"),
                              comp("ActionLabel", action=action, pad=pad)],
                    layer="UI")], layer="UI")


def ui_button(name, label, pos, size, bindings, color, id_=None, press=None, release=None, action=None):
    """action: the action of the table (content/tables/actions.json) that clicks the button."""
    b = comp("UiButton", interactable=True, onClick=bindings or [])
    if press:
        b["fields"]["onPress"] = press
        b["fields"]["onRelease"] = release
    comps = [rect((1, 0), (1, 0), pos, size), comp("UiImage", color=color), b]
    caps = []
    if action:
        comps.append(comp("ButtonKey", action=action))
        caps = [keycap("Key", actions_table.key(action), "#FFD54F", (1, 1), -1, action, False),
                keycap("Pad", actions_table.glyph(action), "#90A4AE", (0, 1), 1, action, True)]
    o = obj(name, comps,
            [obj("Label", [rect((0.5, 0.5), (0.5, 0.5), (0, -4 if action else 0), size),
                           comp("UiText", text=label, fontSize=24, color="#FFFFFF", alignment="middle-center")],
                 layer="UI")] + caps, layer="UI")
    if id_:
        o["id"] = id_
    return o


def fire_controls(form):
    if form == "robot":
        # The keys and pad buttons of the robot's weapons: the rocket where the vehicles fire.
        return [ui_button("FireButton1", "ROCKET", (-120, 120), (170, 90), [call("#robot", "WeaponController", "WeaponStart")],
                          "#C62828", "robot_fire1", action="rocket"),
                ui_button("FireButton2", "CANNON", (-310, 120), (170, 90),
                          [call("#robot", "WeaponController", "Weapon2Start")], "#1565C0", "robot_fire2",
                          action="cannon"),
                ui_button("SmashButton", "SMASH", (-215, 230), (170, 80), [call("#robot", "neweffects", "Smash")],
                          "#6D4C41", action="smash")]
    if form in ("car", "flyingcar", "tank"):
        return [ui_button("FireButton", "FIRE", (-130, 130), (190, 110), [], "#C62828",
                          press=[call("#" + form, "WeaponController", "WStart", "true")],
                          release=[call("#" + form, "WeaponController", "WExit", "false")])]
    return []



CARS_PER_ROUTE = 5
ROUTES_PER_PLACE = 6   # 30 cars in every place
# Levels whose traffic is walked with another seed, and levels whose armed cars drive even
# where their loop comes within reach of the level's route (none yet).
TRAFFIC_SEEDS = {}
ARMED_NEAR = set()
# The seasons (0 to 3) whose levels still drive the first city's loops (old_loops): their
# proven levels were made against that traffic and not all of them win on their place's own
# roads yet (levels 18, 19, 26, 32 and 35 lost; 18 also with no traffic at all).
OLD_TRAFFIC_SEASONS = {1, 2, 3}
TURRET_REACH = 70.0  # m: a turret fires at a form within 60


def old_loops():
    """The first city's loops, which the harbour's and the wild lands' levels still drive
    (OLD_TRAFFIC_SEASONS): both lanes of an east-west road, the south half of a north-south
    road and a ring of 110 m, 10, 8 and 12 cars, each starting from the waypoint of its
    order."""
    loops = [([[-180, 0, -2.5], [180, 0, -2.5], [180, 0, 2.5], [-180, 0, 2.5]], 10),
             ([[2.5, 0, -10], [2.5, 0, -180], [-2.5, 0, -180], [-2.5, 0, -10]], 8)]
    ring = [[round(110 * math.sin(math.radians(a)), 2), 0, round(110 * math.cos(math.radians(a)), 2)]
            for a in range(0, 360, 20)]
    loops.append((ring, 12))
    cars = []
    for j, (loop, count) in enumerate(loops):
        cars += [(j, (k * len(loop)) // count) for k in range(count)]
    return [loop for loop, _ in loops] + [[] for _ in range(ROUTES_PER_PLACE - len(loops))], cars


def level_traffic(level_file, season):
    """A level's traffic: the closed loops of its place's roads (clear of the level's own
    route where the place has roads enough without it) with their start waypoints put in,
    and each car's (loop, waypoint); the armed cars (every third) take the two loops farthest
    from the level's route."""
    way = [level_file["start"]["position"]] + [leg["to"] for leg in level_file["route"]]
    place = places.built(season)
    lv = level_file["level"]
    loops = place_traffic.routes(place, ROUTES_PER_PLACE, away=way, seed=TRAFFIC_SEEDS.get(lv, 0))
    loops, slots = place_traffic.spread(loops, CARS_PER_ROUTE)
    count = ROUTES_PER_PLACE * CARS_PER_ROUTE
    armed = [n % 3 == 2 for n in range(count)]
    order = place_traffic.assign(loops, CARS_PER_ROUTE, armed, way)
    cars = [slots[order[n]] for n in range(count)]
    # An armed car whose loop comes within its turret's reach of the level's route stays out.
    reach = {j: place_traffic.distance_to(loop, way) for j, loop in enumerate(loops)}
    keep = lv in ARMED_NEAR
    return loops, [(-1, 0) if armed[n] and reach[cars[n][0]] < TURRET_REACH and not keep else cars[n] for n in range(count)]


def traffic():
    """30 cars; every third carries a turret. In each level five cars share each of six
    loops on its place's roads, spread along it; the loops keep clear of the level's own
    route (its start marker and legs) where the place has roads enough without it, and the
    armed cars take the two loops farthest from it; one whose loop still comes within 70 m
    of the route (its turret fires within 60) stays out of the level. The cars hold the
    first city's loops (old_loops), which the levels of OLD_TRAFFIC_SEASONS keep, and
    TrafficRoutes every level's (the level manager sends the traffic along the level's).
    Each car's route point is the waypoint it starts from."""
    import level_files  # here: it builds on this module's own parts
    count = ROUTES_PER_PLACE * CARS_PER_ROUTE
    files = {d["level"]: d for d in level_files.read_all()}
    flat, counts, carloops, carstarts, first = [], [], [], [], None
    for level in sorted(files):
        season = (level - 1) // 10
        if season in OLD_TRAFFIC_SEASONS:  # the scene's own routes: the first city's loops
            loops, cars_at = [[] for _ in range(ROUTES_PER_PLACE)], [(-2, 0)] * count
        else:
            loops, cars_at = level_traffic(files[level], season)
        for loop in loops:
            flat += [list(p) for p in loop]
            counts.append(len(loop))
        carloops += [j for j, _ in cars_at]
        carstarts += [k for _, k in cars_at]
    old, old_cars = old_loops()
    first = [[list(p) for p in old[j][k:] + old[j][:k]] for j, k in old_cars]
    cars, points, car_ids, point_ids = [], [], [], []
    for n in range(count):
        pts = first[n]
        cid, pid = "traffic%02d" % n, "route%02d" % n
        turret = n % 3 == 2
        # Saloons (and the turret cars), vans and taxis in turn: a street of many shapes.
        kind = "turret" if turret else ("car", "van", "car", "taxi")[(n // 3 * 2 + n % 3) % 4]
        color = vehicle_models.TAXI_YELLOW if kind == "taxi" else CAR_COLOURS[n % len(CAR_COLOURS)]
        entry = {"id": cid, "name": "Car%02d" % n, "template": "templates/combat/traffic%s.json" % kind,
                 "position": pts[0],
                 "components": [comp("PathFollower", points=pts)],
                 "overrides": [{"path": "Model/Body", "component": "MeshRenderer", "field": "color", "value": color}]}
        if turret:
            entry["overrides"].append({"path": "", "component": "trafficwatch",
                                       "fields": {"target": ["#" + f for f in FORMS[:5]]}})
        cars.append(entry)
        points.append({"id": pid, "name": "Route%02d" % n, "position": pts[0]})
        car_ids.append("#" + cid)
        point_ids.append("#" + pid)
    routes = comp("TrafficRoutes", cars=car_ids, routepoints=point_ids, points=flat, counts=counts,
                  loopsperlevel=ROUTES_PER_PLACE, carloops=carloops, carstarts=carstarts)
    group = obj("Traffic", [], cars + [obj("RoutePoints", [], points)])
    return group, car_ids, point_ids, routes


def add_colliders(o):
    """Solid ground and buildings: rounds stop at walls, wrecks land."""
    if o.get("name") in ("Ground",) or o.get("name", "").startswith("Block"):
        o.setdefault("components", []).append(comp("BoxCollider"))
    for c in o.get("children", []):
        add_colliders(c)


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        r = find(o.get("children", []), name)
        if r:
            return r
    return None


def arm_scene(objects):
    for o in objects:
        add_colliders(o)
    forms = find(objects, "Forms")
    for f in forms["children"]:
        arm_form(f)
    canvas = find(objects, "GameCanvas")
    for form in FORMS:
        panel = find(canvas["children"], form.capitalize() + "Controls")
        panel.setdefault("children", []).extend(fire_controls(form))
    # The flash is decoration: it takes no touch, and it draws under the panels (pause,
    # success, failure), right above the HUD it tints, so a hit never hides RESUME or HOME.
    flash = obj("HitFlash", [rect((0, 0), (1, 1)), comp("UiImage", color=[0.9, 0, 0, 0.16], raycastTarget=False)],
                id="hitflash", layer="UI", active=False)
    hud = next(i for i, c in enumerate(canvas["children"]) if c.get("name") == "GameplayControls")
    canvas["children"].insert(hud + 1, flash)
    group, car_ids, point_ids, routes = traffic()
    objects.append(group)
    manager = find(objects, "LevelManager")
    manager["components"] += [comp("objopener2", cars=car_ids, paths=point_ids), routes,
                              comp("PlayerHitFlash", flash="#hitflash")]
