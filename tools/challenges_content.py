"""The places of each level where one form is the right answer, used by tools/make_gameplay.py:

- "barricade": a yard behind a wall of crates and barrels that only the tank smashes;
- "river": a walled bank across a water channel that only the flying car crosses;
- "vent": a shed entered through a low vent that only the toy squeezes through;
- "alley": a narrow alley over rubble that only the animal runs;
- "road": a long toll road behind a boom barrier that opens for the car and the auto-rickshaw.

Each is a pocket walled on three sides with coins (and a health pack or an animal token)
inside, and a `FormGate` on its open side: its trigger volume straddles the blocker, opens it
for the right form and tells any other form which one passes. Each level file
(content/levels/levelNN.json, field "places") says which it places, where and facing which
way; this module builds one from that.
"""

from scene_parts import comp, mesh, obj

KINDS = {
    # kind: forms let through, pocket width and depth (m), hint, wall colour
    "barricade": (["tank"], 10.0, 10.0, "Only the TANK smashes barricades", "#9E9E9E"),
    "river": (["flyingcar"], 10.0, 14.0, "Only the FLYING CAR crosses the river", "#8D6E63"),
    "vent": (["toy"], 10.0, 10.0, "Only the TOY fits through the vent", "#A1887F"),
    "alley": (["animal"], 7.2, 16.0, "Only the ANIMAL runs the rubble alley", "#795548"),
    "road": (["car", "rickshaw"], 8.0, 30.0, "Only the CAR or AUTO-RICKSHAW may take the toll road", "#B0BEC5"),
}
HINT_NAME = "GateHint"  # the gates find the hint line by this name (level/FormGate.cpp)
WALL_HEIGHT = 4.0  # m; above every walking form and every vehicle's roof


def _solid(name, color, position, scale, visible=True):
    comps = [comp("BoxCollider")]
    if visible:
        comps.insert(0, comp("MeshRenderer", mesh="box", color=color))
    return obj(name, comps, position=[round(v, 3) for v in position], scale=[round(v, 3) for v in scale])


def _walls(width, depth, color, front_from):
    """Left, right and back walls of a pocket whose open side is at local z = front_from."""
    h = WALL_HEIGHT
    length = depth - front_from
    mid = front_from + length / 2
    return [_solid("WallL", color, (-width / 2 - 0.25, h / 2, mid), (0.5, h, length)),
            _solid("WallR", color, (width / 2 + 0.25, h / 2, mid), (0.5, h, length)),
            _solid("WallBack", color, (0, h / 2, depth + 0.25), (width + 1.0, h, 0.5))]


def _coin(name, x, z):
    return {"template": "templates/coin.json", "name": name, "position": [round(x, 2), 0, round(z, 2)]}


def _reward(kind, width, depth, front):
    """What lies inside, in local coordinates: coins, and for some kinds a health pack or a token."""
    inner = front + 2.0
    if kind == "road":  # coins strung along the long road: the faster, the sooner
        out = [_coin("Coin%d" % i, 0, inner + 2 + i * 6.5) for i in range(4)]
    else:
        out = [_coin("Coin0", -width / 4, depth - 3), _coin("Coin1", width / 4, depth - 3)]
    if kind == "barricade":
        out.append({"template": "templates/pickups/health.json", "name": "Health", "position": [0, 0, round(depth - 6, 2)]})
    if kind == "alley":
        out.append({"template": "templates/pickups/token.json", "name": "Token", "position": [0, 0, round(depth - 7, 2)]})
    return out


def _blocker(kind, width):
    """The colliders in the way, at local z = 0 (the gate line), and what shows of them."""
    if kind == "barricade":
        parts = [comp("BoxCollider", size=[width, 3.0, 1.4], center=[0, 1.5, 0])]
        look = []
        for i in range(5):
            x = -width / 2 + 1.0 + i * (width - 2.0) / 4
            look.append(mesh("Crate%d" % i, "box", "#8D6E63", (x, 0.8, 0), (1.6, 1.6, 1.3),
                             rotation=(0, (i * 17) % 30 - 15, 0)))
            if i % 2 == 0:
                look.append(mesh("Barrel%d" % i, "cylinder", "#C62828", (x + 0.4, 2.2, 0.1), (0.9, 0.6, 0.9)))
        look.append(mesh("Plank", "box", "#6D4C41", (0, 1.8, -0.7), (width - 0.5, 0.25, 0.15), rotation=(0, 0, 4)))
        return obj("Blocker", parts, look)
    if kind == "river":  # the channel in front of the bank: nothing on wheels or legs crosses it
        return obj("Blocker", [comp("BoxCollider", size=[width + 1.0, 6.0, 6.0], center=[0, 3.0, -3.0])])
    if kind == "vent":  # fills the vent's opening
        return obj("Blocker", [comp("BoxCollider", size=[2.6, 2.8, 0.6], center=[0, 1.4, 0])])
    if kind == "alley":
        return obj("Blocker", [comp("BoxCollider", size=[width, 3.0, 0.6], center=[0, 1.5, 0])])
    # road: a red and white boom across the lane, on a post
    return obj("Blocker", [comp("BoxCollider", size=[width, 2.4, 0.6], center=[0, 1.2, 0])], [
        mesh("Boom%d" % i, "box", "#E53935" if i % 2 == 0 else "#FAFAFA",
             (-width / 2 + 0.5 + i * (width - 1.0) / 7 + (width - 1.0) / 14, 1.1, 0), ((width - 1.0) / 7, 0.22, 0.22))
        for i in range(7)])


def _scenery(kind, width, depth, color):
    """The pocket's walls and the look of its approach."""
    if kind == "river":
        return [mesh("Water", "box", "#1E88E5", (0, 0.03, -3.0), (width + 6.0, 0.04, 6.0)),
                mesh("Ripple", "box", "#64B5F6", (0, 0.05, -3.5), (width + 4.0, 0.02, 0.3)),
                mesh("BankL", "box", "#6D4C41", (-width / 2 - 3.0, 0.3, -3.0), (0.6, 0.6, 6.2)),
                mesh("BankR", "box", "#6D4C41", (width / 2 + 3.0, 0.3, -3.0), (0.6, 0.6, 6.2)),
                _solid("SideL", color, (-width / 2 - 3.0, WALL_HEIGHT / 2, -3.0), (0.5, WALL_HEIGHT, 6.2), False),
                _solid("SideR", color, (width / 2 + 3.0, WALL_HEIGHT / 2, -3.0), (0.5, WALL_HEIGHT, 6.2), False)] + \
            _walls(width, depth, color, 0)
    if kind == "vent":  # a shed: its front wall has a low opening in the middle
        side = (width - 2.6) / 2
        return _walls(width, depth, color, 0) + [
            _solid("FrontL", color, (-(1.3 + side / 2), WALL_HEIGHT / 2, 0), (side, WALL_HEIGHT, 0.5)),
            _solid("FrontR", color, (1.3 + side / 2, WALL_HEIGHT / 2, 0), (side, WALL_HEIGHT, 0.5)),
            _solid("Lintel", color, (0, 2.8 + (WALL_HEIGHT - 2.8) / 2, 0), (2.6, WALL_HEIGHT - 2.8, 0.5)),
            mesh("Grille", "box", "#455A64", (0, 2.75, -0.3), (2.6, 0.12, 0.1)),
            mesh("Roof", "box", "#5D4037", (0, WALL_HEIGHT + 0.1, depth / 2 + 1.5), (width + 1.0, 0.2, depth - 2.5))]
    if kind == "alley":
        rubble = [mesh("Rubble%d" % i, "sphere", "#757575", ((i % 3 - 1) * 1.8, 0.25, 1.0 + i * 1.7),
                       (0.9 + 0.2 * (i % 2), 0.5, 0.8)) for i in range(8)]
        return _walls(width, depth, "#6D4C41", 0) + rubble
    if kind == "road":
        dash = [mesh("Dash%d" % i, "box", "#FFF176", (0, 0.03, 3 + i * 4.0), (0.25, 0.02, 2.0)) for i in range(7)]
        return [mesh("Lane", "box", "#424242", (0, 0.02, depth / 2), (width, 0.02, depth)),
                mesh("Booth", "box", "#FFB300", (width / 2 + 1.2, 1.4, -0.5), (1.6, 2.8, 1.6)),
                mesh("Post", "cylinder", "#212121", (-width / 2 - 0.3, 0.7, 0), (0.3, 0.7, 0.3))] + dash + \
            _walls(width, depth, color, 0)
    return _walls(width, depth, color, 0) + [
        mesh("Stripe", "box", "#FDD835", (0, 0.03, -1.4), (width, 0.02, 0.4))]


def challenge(kind, index, position, yaw):
    """One challenge, its open side facing the level's start."""
    forms, width, depth, hint, color = KINDS[kind]
    name = "%s%02d" % (kind.capitalize(), index)
    gate_fields = {"forms": forms, "blocker": "#%s_blocker" % name.lower(), "hinttext": hint,
                   "smash": kind == "barricade"}
    blocker = _blocker(kind, width)
    blocker["id"] = "%s_blocker" % name.lower()
    extra = []
    if kind == "barricade":  # the crates fly apart when the tank breaks through
        gate_fields["effect"] = "#%s_debris" % name.lower()
        gate_fields["sound"] = "audio/sfx/impact_metal.wav"
        extra.append(obj("Debris", [comp("ParticleSystem", looping=False, playOnEnable=True, duration=0.3,
                                         burstCount=40, emissionRate=0, startLifetime=1.2, startSpeed=8,
                                         spreadAngle=60, startSize=0.5, endSize=0.2, gravity=9.0, maxParticles=48,
                                         startColor=[0.55, 0.4, 0.28, 1], endColor=[0.35, 0.25, 0.2, 0])],
                         id="%s_debris" % name.lower(), position=[0, 1.2, 0], active=False))
    # The volume reaches 5 m out in front of the gate line and 4 m past it (the river's
    # channel is 6 m wide, so its volume starts further out).
    front = 11.0 if kind == "river" else 5.0
    zone = comp("BoxCollider", isTrigger=True, size=[width + 2.0, 6.0, front + 4.0], center=[0, 3.0, (4.0 - front) / 2])
    gate = comp("FormGate", **gate_fields)
    comps = [zone, gate]
    if kind == "barricade":
        comps.append(comp("AudioPlayer", playOnEnable=False, volume=1.0))
    return obj(name, comps, [blocker] + extra + _scenery(kind, width, depth, color) + _reward(kind, width, depth, 0.0),
               layer="Trigger", position=[round(v, 2) for v in position], rotation=[0, round(yaw, 1), 0])


def hint_text(g):
    """The line that tells a form held back by a challenge which form passes."""
    return g.text(HINT_NAME, "", (0, 230), (900, 56), font=30, color="#FFE082", id="gatehint", active=False)


def mission_tip(g):
    """The mission panel's reminder of which form gets past which place."""
    return obj("PlacesTip", [g.centered((0, -100), (900, 60)), comp(
        "UiText", text="Barricades fall to the TANK, rivers to the FLYING CAR, vents to the TOY, rubble alleys to "
                       "the ANIMAL, toll roads to the CAR and AUTO-RICKSHAW.",
        fontSize=22, color="#FFE082", alignment="middle-center", wrap=True)], layer="UI")
