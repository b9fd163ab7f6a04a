#!/usr/bin/env python3
"""Writes the air battle's content: the "airbattle" scene (the player's fighter, two enemy
squads, stunt gates, a valley with a lake, a town, hills and clouds, the flight HUD) and the
wreck of a shot-down aircraft.

    python3 tools/make_airbattle.py     (FORMSHIFT_OUT=DIR writes DIR/content/ instead)

Run from anywhere; paths are relative to the repository. The output is committed with this
script; edit the numbers here and run it again rather than editing the JSON by hand. The
aircraft models come from tools/models/fighter.py and tools/models/raider.py.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_parts  # noqa: E402
from scene_parts import comp, content_dir, mesh, obj, rect, text  # noqa: E402

CONTENT = content_dir()

# --- the battle area (metres; the ground is y = 0) ------------------------------------------
AREA = 1400.0            # half the side of the valley floor
CEILING = 320.0          # highest flight
MIN_ALTITUDE = 6.0       # lowest flight above the ground
FLY_RADIUS = 1100.0      # past this from the middle every aircraft banks back in
PLAYER_START = (0.0, 110.0, -520.0)
PLAYER_HP = 3000
ENEMY_HP = 240           # two or three seconds of the fighter's guns
SQUADS = [
    # name, livery, captain's start, heading (degrees), patrol points, followers
    ("Red", "models/raider.glb", (-260.0, 140.0, 220.0), 90.0,
     [(-300, 140, 200), (250, 150, 260), (330, 120, -120), (-200, 130, -60)], 4),
    ("Black", "models/raider.glb", (380.0, 180.0, 560.0), 200.0,
     [(420, 180, 560), (-120, 200, 640), (-420, 170, 380), (120, 190, 360)], 4),
]
WAVES = 3                # the set: the battle is won with the third wave down
WAVE_HARDENING = 0.35    # each later wave: hit points, gun damage and score x (1 + this x (wave - 1))
SCORE_WING = 100         # points for a wing aircraft
SCORE_CAPTAIN = 250      # points for a squad's captain
# The raiders' engines: the turbine loop of tools/sfx, lower than the player's own whine,
# rising with speed. Only the loudest RAIDER_ENGINES_HEARD of them hold a place in the mix.
RAIDER_ENGINE = {"clip": "audio/sfx/turbine.wav", "volume": 0.45, "idlePitch": 0.62, "maxPitch": 1.05,
                 "idleVolume": 0.5, "minDistance": 25.0, "maxDistance": 420.0}
RAIDER_ENGINES_HEARD = 4
GATES = [(0, 100, -380, 0), (40, 115, -220, 10), (110, 130, -80, 25), (200, 125, 40, 40), (260, 110, 180, 20)]
RNG = random.Random(7)


def write_json(rel, data):
    scene_parts.write_json(CONTENT, rel, data)


def r2(v):
    return [round(x, 2) for x in v]


# --- UI helpers -----------------------------------------------------------------------------
def panel(name, color, anchor, pos, size, children=None, id_=None, active=True, extra=None):
    comps = [rect(anchor, anchor, pos, size), comp("UiImage", color=color)] + (extra or [])
    kw = {"layer": "UI"}
    if id_:
        kw["id"] = id_
    if not active:
        kw["active"] = False
    return obj(name, comps, children, **kw)


def image_panel(name, texture, anchor, pos, size, children=None, id_=None, extra=None):
    comps = [rect(anchor, anchor, pos, size), comp("UiImage", color="#FFFFFF", texture=texture)] + (extra or [])
    return obj(name, comps, children, id=id_, layer="UI") if id_ else obj(name, comps, children, layer="UI")


def button(name, label, anchor, pos, size, target, component, operation, color="#F2C94C", text_color="#202020",
           font=30, argument="", main=False, keys=None):
    """main: the panel's main button, where the keyboard and gamepad focus starts; keys: the
    keyboard key and the gamepad button (ButtonKey) of a button of the flying HUD."""
    fields = dict(onClick=[{"target": target, "component": component, "operation": operation, "argument": argument}])
    if main:
        fields["defaultFocus"] = True
    extra = [comp("UiButton", **fields)]
    children = [text("Label", label, (0, -5 if keys else 0), size, font, text_color)]
    if keys:
        key, pad, glyph = keys
        extra.append(comp("ButtonKey", key=key, padKey="joystick " + pad))
        caps = []
        for cap, label, color, anchor, x, on_pad in (("Key", key, "#FFD54F", (1, 1), -18, False),
                                                     ("Pad", glyph, "#90A4AE", (0, 1), 18, True)):
            t = text("Label", label, (0, 0), (28, 20), 14, "#101820")
            t["components"].append(comp("ActionLabel", action="", pad=on_pad))  # shown for the device used last
            caps.append(panel(cap, color, anchor, (x, -12), (28, 20), [t]))
        children += caps
    return panel(name, color, anchor, pos, size, children, extra=extra)


def pedal(name, label, anchor, pos, size, axis, value, color):
    return panel(name, color, anchor, pos, size, [text("Label", label, (0, 0), size, 26, "#FFFFFF")],
                 extra=[comp("DrivePedal", axis=axis, value=value)])


def best_line(name, pos):
    """The battle's best score, kept in the store, shown when its panel shows."""
    t = text(name, "", pos, (700, 40), 28, "#E3E8EF")
    t["components"].append(comp("BestScoreText", mode="airbattle"))
    return t


def hud():
    # Out of the focus: the flying HUD's buttons have their keys and pad buttons.
    flying = obj("Flying", [rect((0, 0), (1, 1)), comp("CanvasGroup", focusable=False)], [
        panel("SpeedBack", [0.02, 0.05, 0.1, 0.55], (0, 1), (150, -48), (260, 72), [
            text("Caption", "SPEED", (0, 20), (240, 24), 16, "#9FD3FF"),
            text("Value", "0 km/h", (0, -10), (240, 40), 32, id="speedtext")]),
        panel("HeightBack", [0.02, 0.05, 0.1, 0.55], (0, 1), (150, -128), (260, 72), [
            text("Caption", "HEIGHT", (0, 20), (240, 24), 16, "#9FD3FF"),
            text("Value", "0 m", (0, -10), (240, 40), 32, id="heighttext")]),
        panel("ScoreBack", [0.02, 0.05, 0.1, 0.55], (1, 1), (-150, -48), (260, 72), [
            text("Value", "SCORE 0", (0, 0), (240, 56), 34, "#FFE066", id="scoretext")]),
        panel("KillsBack", [0.02, 0.05, 0.1, 0.55], (1, 1), (-150, -118), (260, 56), [
            text("Value", "KILLS 0", (0, 0), (240, 48), 26, id="killstext")]),
        obj("HealthBar", [rect((0.5, 1), (0.5, 1), (0, -36), (420, 26)), comp("UiImage", color=[0, 0, 0, 0.55]),
                          comp("UiSlider", minValue=0, maxValue=PLAYER_HP, value=PLAYER_HP, wholeNumbers=True,
                               interactable=False, fillRect="#healthfill")],
            [obj("Fill", [rect((0, 0), (1, 1)), comp("UiImage", color="#43C463")], id="healthfill", layer="UI"),
             text("Label", "ARMOUR", (0, 0), (420, 26), 16)], id="healthbar", layer="UI"),
        button("MenuButton", "MENU", (0.5, 1), (0, -86), (150, 52), "#battle", "AirBattle", "BackToMenu",
               color=[0.95, 0.95, 0.95, 0.85], font=22, keys=("M", "back", "BK")),
        # Touch: the stick pitches and rolls, the pedals fire and change speed.
        image_panel("Stick", "textures/lg_stick_ring.png", (0, 0), (200, 200), (280, 280),
                    [image_panel("Knob", "textures/lg_stick_knob.png", (0.5, 0.5), (0, 0), (110, 110), id_="knob")],
                    id_="stick", extra=[comp("VirtualJoystick", knob="#knob", handleRange=0.6)]),
        pedal("FireButton", "FIRE", (1, 0), (-130, 150), (170, 170), "Fire", 1, [0.9, 0.25, 0.2, 0.8]),
        pedal("RocketButton", "ROCKET", (1, 0), (-320, 110), (150, 110), "Fire2", 1, [0.95, 0.55, 0.1, 0.8]),
        pedal("FasterButton", "FASTER", (1, 0), (-130, 330), (150, 80), "Thrust", 1, [0.2, 0.55, 0.9, 0.8]),
        pedal("SlowerButton", "SLOWER", (1, 0), (-300, 250), (150, 70), "Thrust", -1, [0.2, 0.4, 0.6, 0.8]),
        # C and the pad's Y, through the button (the camera's own keys are off).
        button("ViewButton", "VIEW", (1, 0), (-300, 340), (130, 64), "#flightcam", "FlightViewCamera",
               "SwitchCamera", color=[0.95, 0.95, 0.95, 0.85], font=24, keys=("C", "y", "Y")),
        # "WAVE n / 3" for a moment as each wave comes in.
        text("WaveText", "WAVE 1 / %d" % WAVES, (0, 170), (700, 90), 64, "#FFE066", id="wavetext"),
    ], id="flying", layer="UI")
    game_over = obj("GameOver", [rect((0, 0), (1, 1)), comp("UiImage", color=[0.25, 0.02, 0.02, 0.62])], [
        text("Title", "SHOT DOWN", (0, 150), (900, 110), 86, "#FF6B4A"),
        text("FinalScore", "SCORE 0", (0, 50), (700, 70), 46, "#FFE066", id="finalscore"),
        best_line("Best", (0, 0)),
        button("RetryButton", "FLY AGAIN", (0.5, 0.5), (-190, -80), (320, 92), "#battle", "AirBattle", "Retry",
               main=True),
        button("MenuButton", "MENU", (0.5, 0.5), (190, -80), (280, 92), "#battle", "AirBattle", "BackToMenu",
               color="#DDDDDD"),
    ], id="gameover", layer="UI", active=False)
    victory = obj("Victory", [rect((0, 0), (1, 1)), comp("UiImage", color=[0.02, 0.12, 0.3, 0.62])], [
        text("Title", "VICTORY", (0, 170), (900, 110), 86, "#8FE388"),
        text("Waves", "ALL %d WAVES SHOT DOWN" % WAVES, (0, 95), (900, 50), 34, "#E3E8EF"),
        text("FinalScore", "SCORE 0", (0, 35), (700, 70), 46, "#FFE066", id="victoryscore"),
        best_line("Best", (0, -12)),
        button("RetryButton", "FLY AGAIN", (0.5, 0.5), (-190, -80), (320, 92), "#battle", "AirBattle", "Retry",
               main=True),
        button("MenuButton", "MENU", (0.5, 0.5), (190, -80), (280, 92), "#battle", "AirBattle", "BackToMenu",
               color="#DDDDDD"),
    ], id="victory", layer="UI", active=False)
    return obj("Canvas", [comp("Canvas", sortOrder=0, navigation=True)], [
        obj("Hud", [rect((0, 0), (1, 1)),
                    comp("FlightHud", aircraft="#player", speedText="#speedtext", heightText="#heighttext",
                         scoreText="#scoretext", killsText="#killstext", finalScoreText="#finalscore",
                         flyingPanel="#flying", gameOverPanel="#gameover", victoryPanel="#victory",
                         victoryScoreText="#victoryscore")],
            [flying, game_over, victory], id="hud", layer="UI"),
    ], id="canvas", layer="UI")


# --- aircraft -------------------------------------------------------------------------------
def gun(name, x, targets, damage, interval, rng, spread, id_=None, color=(1.0, 0.85, 0.35, 1)):
    f = dict(kind="bullet", damage=damage, fireInterval=interval, magazine=0, range=rng, spread=spread,
             targetTags=targets, ejectShells=False, poolSize=6, fireSound="audio/sfx/bullet_shot.wav",
             tracerColor=list(color), tracerWidth=0.35, groundHeight=0)
    o = obj(name, [comp("MissileLauncher", **f), comp("AudioPlayer", playOnEnable=False, volume=0.35)],
            position=[x, 0.1, 3.2])
    if id_:
        o["id"] = id_
    return o


def trail(name, color, id_, active=False):
    """A smoke trail left behind the tail: the stunt gates' reward."""
    return obj(name, [comp("ParticleSystem", looping=True, playOnEnable=True, duration=1.0, startLifetime=2.2,
                           startSpeed=0.5, spreadAngle=8, startSize=1.1, endSize=3.2, emissionRate=40,
                           maxParticles=120, startColor=color, endColor=color[:3] + [0], gravity=0,
                           worldSpace=True)],
               position=[0, 0.2, -4.2], id=id_, active=active)


def player():
    cockpit = obj("CockpitCamera", [comp("Camera", fieldOfView=70, nearClip=0.2, farClip=3000,
                                         clearColor="#8EC9F0")], position=[0, 1.75, 0.2], id="cockpit",
                  tag="MainCamera")
    cockpit["components"][0]["enabled"] = False
    nose = obj("NoseCamera", [comp("Camera", fieldOfView=60, nearClip=0.3, farClip=3000, clearColor="#8EC9F0")],
               position=[0, 0.5, 4.8], id="nosecam", tag="MainCamera")
    nose["components"][0]["enabled"] = False
    rockets = obj("RocketPod", [comp("MissileLauncher", kind="rocket", damage=180, fireInterval=0.6, magazine=4,
                                     reloadTime=3.0, speed=110, turnRate=70, lifeTime=4.0, explosionRadius=8.0,
                                     explosionDamage=120, lockAngle=18, lockRange=520, targetTags=["Enemy"],
                                     showCrosshair=True, selected=True, ejectShells=False, poolSize=6,
                                     fireSound="audio/sfx/rocket_shot.wav", reloadSound="audio/sfx/rocket_reload.wav",
                                     explosionSound="audio/sfx/explosion_medium.wav", groundHeight=0),
                                comp("AudioPlayer", playOnEnable=False, volume=0.6)],
                  position=[0, -0.5, 1.5], id="rockets")
    return obj("PlayerFighter", [
        comp("RigidBody", mass=6000, useGravity=False, collisionDetection="continuous"),
        comp("BoxCollider", size=[7.4, 1.6, 7.0], center=[0, 0.2, 0]),
        comp("AircraftController", minSpeed=24, maxSpeed=85, startSpeed=42, groundHeight=0,
             minAltitude=MIN_ALTITUDE, ceiling=CEILING, areaRadius=FLY_RADIUS, guns=["#gunl", "#gunr"], rockets=["#rockets"],
             stick="#stick", engineSound="#player_engine"),
        comp("DamageManager", HP=PLAYER_HP, healthbar="#healthbar", Effect="templates/air/planewreck.json",
             HitSound=["audio/sfx/impact_metal.wav"], rewardcoins=0, hitRadius=3.0),
        comp("TargetIndicator", targetTags=["Enemy"], launcher="#rockets", cockpitCameras=["#cockpit", "#nosecam"]),
        comp("PlayerManager"),
        comp("PlayerDead"),
        comp("Plane_Player"),
        comp("RampEffectsManager", power_particles=["#trailred", "#trailwhite", "#trailblue"]),
    ], [
        {"name": "Model", "template": "models/fighter.glb"},
        gun("GunL", -1.6, ["Enemy"], 30, 0.09, 420, 0.6, id_="gunl"),
        gun("GunR", 1.6, ["Enemy"], 30, 0.09, 420, 0.6, id_="gunr"),
        # The jet's whine, heard at the listener like the player's own sounds, rising with speed.
        obj("Engine", [comp("EngineSound", clip="audio/sfx/turbine.wav", volume=0.32, idleVolume=0.7, idlePitch=0.85,
                            maxPitch=1.3, spatial=False, essential=True)], id="player_engine"),
        rockets, cockpit, nose,
        trail("TrailRed", [0.95, 0.25, 0.2, 0.9], "trailred"),
        trail("TrailWhite", [1, 1, 1, 0.9], "trailwhite"),
        trail("TrailBlue", [0.25, 0.5, 1.0, 0.9], "trailblue"),
    ], id="player", tag="Player", layer="Player", position=list(PLAYER_START))


def enemy(squad, k, position, heading, captain, livery):
    """One raider; k 0 is the squad's captain."""
    sid = "%s%d" % (squad.lower(), k)
    role = [comp("SquadCaptain", engageRange=460, fireRange=260, fireCone=9, attackSpeed=56, patrolSpeed=42,
                 patrol=[list(map(float, p)) for p in captain["patrol"]], spacing=22)] if k == 0 else \
        [comp("SquadFollower", engageRange=420, fireRange=240, fireCone=8, attackSpeed=54)]
    if k == 0:
        role.append(comp("SquadMemberSetter", captain="#%s0" % squad.lower(),
                         squadMembers=["#%s%d" % (squad.lower(), j) for j in range(1, captain["wing"] + 1)]))
    return obj("%s%s" % (squad, "Leader" if k == 0 else "Wing%d" % k), [
        comp("RigidBody", mass=5000, useGravity=False, collisionDetection="continuous"),
        comp("BoxCollider", size=[7.0, 1.6, 6.6], center=[0, 0.2, 0]),
        comp("AircraftController", controlEnabled=False, minSpeed=26, maxSpeed=64, startSpeed=42, groundHeight=0,
             minAltitude=MIN_ALTITUDE + 20, ceiling=CEILING, areaRadius=FLY_RADIUS, rollRate=110, pitchRate=40, bankTurnRate=55,
             engineSound="#%s_engine" % sid),
        comp("DamageManager", HP=ENEMY_HP * (2 if k == 0 else 1), Effect="templates/air/planewreck.json",
             HitSound=["audio/sfx/impact_metal.wav"], rewardcoins=0, hitRadius=3.0),
        comp("EnemyDead", ScoreAdd=SCORE_CAPTAIN if k == 0 else SCORE_WING),
        comp("Plane_AI"),
    ] + role, [
        {"name": "Model", "template": livery},
        gun("Gun", 0, ["Player"], 14, 0.2, 280, 2.0, color=(1.0, 0.45, 0.3, 1)),
        obj("Engine", [comp("EngineSound", maxHeard=RAIDER_ENGINES_HEARD, **RAIDER_ENGINE)], id=sid + "_engine"),
    ], id=sid, tag="Enemy", layer="Enemy", position=r2(position), rotation=[0, heading, 0])


def squads():
    out = []
    for name, livery, start, heading, patrol, wing in SQUADS:
        captain = {"patrol": patrol, "wing": wing}
        yaw = math.radians(heading)
        fwd = (math.sin(yaw), 0, math.cos(yaw))
        right = (math.cos(yaw), 0, -math.sin(yaw))
        members = []
        for k in range(wing + 1):
            if k == 0:
                off = (0, 0, 0)
            else:
                rank, side = (k - 1) // 2 + 1, -1 if (k - 1) % 2 == 0 else 1
                off = (side * 22 * rank, 0, -22 * 0.8 * rank)
            p = [start[0] + right[0] * off[0] + fwd[0] * off[2], start[1], start[2] + right[2] * off[0] + fwd[2] * off[2]]
            members.append(enemy(name, k, p, heading, captain, livery))
        out.append(obj(name + "Squad", [], members, id=name.lower() + "squad"))
    return out


def wreck_template():
    return {"template": {
        "name": "PlaneWreck", "layer": "Wreck", "active": False,
        "components": [comp("RigidBody", mass=3000, drag=0.15, angularDrag=0.4),
                       comp("BoxCollider", size=[4.0, 1.2, 5.0], center=[0, 0.2, 0]),
                       comp("DeadTime", LifeTime=6.0),
                       comp("AudioPlayer", clip="audio/sfx/explosion_large.wav", playOnEnable=True, volume=1.0)],
        "children": [
            mesh("Hull", "box", "#2B2520", (0, 0.2, 0), (1.6, 1.1, 5.0)),
            mesh("WingStub", "box", "#3A302A", (0, 0.1, 0.3), (4.4, 0.25, 1.6), rotation=(0, 0, 12)),
            obj("Blast", [comp("ParticleSystem", duration=0.4, looping=False, playOnEnable=True, startLifetime=0.9,
                               startSpeed=14, spreadAngle=180, startSize=2.6, endSize=5.0,
                               startColor=[1, 0.75, 0.25, 1], endColor=[0.6, 0.15, 0.05, 0], emissionRate=0,
                               burstCount=70, maxParticles=90, gravity=0)]),
            obj("Smoke", [comp("ParticleSystem", looping=True, playOnEnable=True, duration=1.0, startLifetime=2.5,
                               startSpeed=1.5, spreadAngle=25, startSize=1.6, endSize=5.5, emissionRate=26,
                               maxParticles=90, startColor=[0.2, 0.18, 0.16, 0.85], endColor=[0.5, 0.5, 0.5, 0],
                               gravity=-0.6, worldSpace=True)], position=[0, 0.8, 0]),
            obj("Fire", [comp("ParticleSystem", looping=True, playOnEnable=True, duration=1.0, startLifetime=0.6,
                              startSpeed=3, spreadAngle=20, startSize=1.4, endSize=0.2, emissionRate=36,
                              maxParticles=40, startColor=[1, 0.6, 0.1, 1], endColor=[0.9, 0.2, 0.05, 0])],
                position=[0, 0.6, 0]),
        ]}}


# --- the world ------------------------------------------------------------------------------
def hill(name, x, z, radius, height, color):
    """A round-topped hill the aircraft can hit: a cone of rock under a grassy cap."""
    return obj(name, [comp("MeshCollider", mesh="cone", convex=True)], [
        mesh("Slope", "cone", color, (0, 0.5, 0), (1, 1, 1)),
        mesh("Cap", "sphere", "#E9F0E6", (0, 0.93, 0), (0.28, 0.12, 0.28)) if height > 150 else
        mesh("Cap", "sphere", color, (0, 0.9, 0), (0.3, 0.16, 0.3)),
    ], position=[x, 0, z], scale=[radius * 2, height, radius * 2])


def town(cx, cz):
    out = []
    colours = ["#F3E3C3", "#E8C9A0", "#F2EFE8", "#D8A47F", "#CFE3F0"]
    roofs = ["#D8643A", "#B5503A", "#6C8CA8", "#D8643A"]
    k = 0
    for i in range(-2, 3):
        for j in range(-2, 3):
            if (i, j) in ((0, 0), (1, -1)):
                continue
            w, d = 16 + RNG.random() * 10, 14 + RNG.random() * 10
            h = 12 + RNG.random() * 26
            x, z = cx + i * 40 + RNG.uniform(-5, 5), cz + j * 40 + RNG.uniform(-5, 5)
            out.append(obj("House%02d" % k, [comp("BoxCollider", size=[w, h, d], center=[0, h / 2, 0])], [
                mesh("Walls", "box", colours[k % len(colours)], (0, h / 2, 0), (w, h, d)),
                mesh("Roof", "wedge", roofs[k % len(roofs)], (0, h + 3, 0), (w + 1, 6, d + 1)),
            ], position=r2([x, 0, z])))
            k += 1
    # The town's landmark: a clock tower on its square.
    out.append(obj("ClockTower", [comp("BoxCollider", size=[10, 70, 10], center=[0, 35, 0])], [
        mesh("Tower", "box", "#F2EFE8", (0, 35, 0), (10, 70, 10)),
        mesh("Clock", "cylinder", "#FFC531", (0, 58, 5.2), (6, 0.4, 6), rotation=(90, 0, 0)),
        mesh("Spire", "cone", "#B5503A", (0, 80, 0), (12, 20, 12)),
    ], position=[cx, 0, cz]))
    return obj("Town", [], out)


def clouds():
    out = []
    for k in range(26):
        x, z = RNG.uniform(-AREA, AREA), RNG.uniform(-AREA, AREA)
        y = RNG.uniform(190, 280)
        s = RNG.uniform(30, 70)
        puffs = [mesh("Puff%d" % p, "sphere", "#FFFFFF",
                      r2((RNG.uniform(-0.8, 0.8) * s, RNG.uniform(-0.1, 0.2) * s, RNG.uniform(-0.6, 0.6) * s)),
                      r2((s * RNG.uniform(0.8, 1.3), s * 0.45, s * RNG.uniform(0.7, 1.1))))
                 for p in range(4)]
        for p in puffs:  # bright from below too, and no shadow spots on the valley
            f = p["components"][0]["fields"]
            f.pop("color")
            f["material"] = "materials/air/cloud.json"
            f["castShadows"] = False
        out.append(obj("Cloud%02d" % k, [], puffs, position=r2([x, y, z])))
    return obj("Clouds", [], out)


def trees():
    out = []
    k = 0
    while k < 60:
        x, z = RNG.uniform(-AREA * 0.8, AREA * 0.8), RNG.uniform(-AREA * 0.8, AREA * 0.8)
        if abs(x - 420) < 160 and abs(z - 80) < 160:  # the lake
            continue
        if abs(x + 380) < 140 and abs(z - 420) < 140:  # the town
            continue
        s = RNG.uniform(8, 14)
        out.append(obj("Tree%02d" % k, [], [
            mesh("Trunk", "cylinder", "#8A5A3B", (0, s * 0.3, 0), (s * 0.18, s * 0.3, s * 0.18)),
            mesh("Crown", "cone", "#4E9A4A" if k % 3 else "#5DBB63", (0, s * 0.95, 0), (s, s * 1.3, s)),
        ], position=r2([x, 0, z])))
        k += 1
    return obj("Forest", [], out)


def gate(k, x, y, z, yaw):
    """A stunt gate: a hoop of four beams on two pylons; flying through its opening (the
    trigger tagged "ramp") shows the next smoke trail."""
    w, h, t = 34.0, 26.0, 3.0
    frame = "#FFC531" if k % 2 == 0 else "#E8453C"
    return obj("StuntGate%d" % (k + 1), [], [
        obj("Frame", [], [
            obj("Top", [comp("BoxCollider", size=[w + t, t, t])], [mesh("Mesh", "box", frame, (0, 0, 0), (w + t, t, t))],
                position=[0, h / 2, 0]),
            obj("Bottom", [comp("BoxCollider", size=[w + t, t, t])], [mesh("Mesh", "box", frame, (0, 0, 0), (w + t, t, t))],
                position=[0, -h / 2, 0]),
            obj("Left", [comp("BoxCollider", size=[t, h, t])], [mesh("Mesh", "box", "#F2EFE8", (0, 0, 0), (t, h, t))],
                position=[-w / 2, 0, 0]),
            obj("Right", [comp("BoxCollider", size=[t, h, t])], [mesh("Mesh", "box", "#F2EFE8", (0, 0, 0), (t, h, t))],
                position=[w / 2, 0, 0]),
        ]),
        obj("Pylon", [], [mesh("Mesh", "cylinder", "#9AA3AD", (0, 0, 0), (2.2, (y - h / 2) / 2, 2.2))],
            position=[0, -(y + h / 2) / 2, 0]),
        obj("Opening", [comp("BoxCollider", size=[w - t, h - t, 6.0], isTrigger=True)], tag="ramp",
            layer="Trigger"),
        obj("Glow", [comp("ParticleSystem", looping=True, playOnEnable=True, duration=1.0, startLifetime=1.2,
                          startSpeed=1.0, spreadAngle=180, startSize=1.0, endSize=0.2, emissionRate=16,
                          maxParticles=30, startColor=[1, 0.9, 0.4, 0.9], endColor=[1, 0.6, 0.2, 0], gravity=0)],
            position=[0, h / 2 + 2, 0]),
    ], position=[x, y, z], rotation=[0, yaw, 0])


def world():
    grass = "#7CC36A"
    return [
        obj("Ground", [comp("BoxCollider", size=[AREA * 2 + 400, 2, AREA * 2 + 400], center=[0, -1, 0])],
            [mesh("Grass", "plane", grass, (0, 0, 0), ((AREA * 2 + 400) / 10, 1, (AREA * 2 + 400) / 10))],
            layer="Ground"),
        mesh("Lake", "cylinder", "#4AA3DF", (420, 0.1, 80), (300, 0.2, 240)),
        mesh("LakeShore", "cylinder", "#E9D9A6", (420, 0.05, 80), (330, 0.1, 270)),
        mesh("River", "box", "#4AA3DF", (-60, 0.08, -200), (40, 0.16, 900), rotation=(0, 35, 0)),
        mesh("Runway", "box", "#4A4F57", (0, 0.06, -760), (60, 0.1, 420)),
        mesh("RunwayStripe", "box", "#F2EFE8", (0, 0.12, -760), (3, 0.1, 380)),
        town(-380, 420),
        hill("HillNorth", -700, 900, 260, 240, "#6E8B5A"),
        hill("HillNorthEast", 500, 1000, 300, 300, "#7B8F66"),
        hill("HillWest", -1050, 100, 220, 180, "#6E8B5A"),
        hill("HillEast", 1100, -200, 280, 210, "#7B8F66"),
        hill("HillSouthWest", -800, -900, 240, 160, "#6E8B5A"),
        hill("Knoll", 700, -700, 140, 90, "#86A86B"),
        obj("RadioMast", [comp("BoxCollider", size=[4, 140, 4], center=[0, 70, 0])], [
            mesh("Mast", "box", "#E8453C", (0, 35, 0), (3, 70, 3)),
            mesh("MastTop", "box", "#F2EFE8", (0, 105, 0), (2.4, 70, 2.4)),
            mesh("Light", "sphere", "#FFC531", (0, 141, 0), (4, 4, 4)),
        ], position=[150, 0, 420]),
        trees(),
        clouds(),
        obj("StuntGates", [], [gate(k, *g) for k, g in enumerate(GATES)]),
    ]


def scene():
    objects = [
        {"id": "settings", "name": "RenderSettings",
         "components": [comp("RenderSettings", ambientColor=[0.46, 0.5, 0.58], fog=True, fogColor=[0.72, 0.84, 0.95],
                             fogStart=350, fogEnd=1600)]},
        obj("Sun", [comp("Light", intensity=1.1, shadowDistance=160)], rotation=[48, -35, 0]),
        obj("Battle", [comp("AirBattle", startHP=PLAYER_HP, squads=["#%ssquad" % q[0].lower() for q in SQUADS],
                            waves=WAVES, waveHardening=WAVE_HARDENING, waveText="#wavetext"),
                       comp("GameManager"), comp("BattleCenter")],
            id="battle"),
        obj("FlightCamera", [comp("Camera", fieldOfView=62, nearClip=0.5, farClip=3000, clearColor="#8EC9F0"),
                             comp("FlightViewCamera", target="#player", switchKey="", switchButton="")],
            id="flightcam", tag="MainCamera", position=[PLAYER_START[0], PLAYER_START[1] + 5, PLAYER_START[2] - 16]),
        player(),
        *squads(),
        *world(),
        hud(),
        obj("Music", [comp("AudioPlayer", clip="audio/music/season3_tense.ogg", loop=True, playOnEnable=True,
                           volume=0.45, bus="music")]),
        obj("FPSDisplay", [comp("FPSDisplay")]),
    ]
    return {"scene": "airbattle", "objects": objects}


def main():
    write_json("materials/air/cloud.json", {"color": [0.97, 0.98, 1.0, 1], "shader": "unlit"})
    write_json("templates/air/planewreck.json", wreck_template())
    write_json("scenes/airbattle.json", scene())


if __name__ == "__main__":
    main()
