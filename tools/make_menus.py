#!/usr/bin/env python3
"""Writes the front door of the game: the "consent" splash and the "mainmenu" scene.

    python3 tools/make_menus.py     (FORMSHIFT_OUT=DIR writes DIR/content/ instead)

Output (commit it with this script):
    content/scenes/consent.json       the privacy notice and the splash (build index 0)
    content/scenes/mainmenu.json      the menu: main panel, shop, modes, levels, settings,
                                      rating, quit, loading (build index 1)
    content/anim/menus/*.json         the camera's glide-in and the animal showcase
    content/textures/menus/*.png      lock, star, coin and backdrop images

The shop sells the animal form's own models, in the order the level knows them (the shop's
item index is the level's animal number), built by the same function as in the level.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gameplay import ANIMALS, animal_model, model  # noqa: E402
from scene_parts import (at, call, comp, content_dir, full, image, in_polygon, mesh, obj,  # noqa: E402
                         png_rgba, rect, text, ui, write_bytes, write_json)

CONTENT = content_dir()
LEVELS = 40
SEASONS = 4
PER_SEASON = 10

# Shop prices, in shop order (the animals of the level's animal form). The first is free:
# the shop treats it as owned before the prices are first stored.
PRICES = [0, 2000, 4000, 6000, 8000, 10000]
assert len(PRICES) == len(ANIMALS)

PRIVACY_LINK = "https://formshift.game/privacy"
# What the rate and more-apps buttons ask before opening a link (host:port, a TCP connect).
NETWORK_CHECK_HOST = "example.com:80"
RATE_LINK = "https://formshift.game/rate"
MORE_APPS_LINK = "https://formshift.game/apps"
MENU_MUSIC = "audio/music/menu.ogg"  # composed by tools/music/make_music.py

# Colours of the menu.
GOLD = "#FFC107"
INK = "#0E1A2B"
PANEL = [0.05, 0.09, 0.16, 0.92]
CARD = "#16243A"
GREEN = "#2E9E4F"
BLUE = "#1F6FD1"
RED = "#C62828"
ORANGE = "#EF6C00"
GREY = "#37474F"
PURPLE = "#6A3FB5"


# --- UI builders ---------------------------------------------------------------------------

def menu(operation, argument=""):
    return call("#menu", "MainMenu", operation, argument)


def show(target, on=True):
    return call(target, "ActiveToggle", "SetActive", "true" if on else "false")


def button(name, label, pos, size, actions, color=GREEN, anchor=(0.5, 0.5), font=30, extra=None, children=None,
           interactable=True, main=False, **kw):
    # main: the panel's main button, where the keyboard and gamepad focus starts.
    fields = dict(interactable=interactable, onClick=list(actions))
    if main:
        fields["defaultFocus"] = True
    comps = [at(pos, size, anchor), comp("UiImage", color=color), comp("UiButton", **fields)]
    if extra:
        comps += extra
    kids = list(children or [])
    kids.append(text("Label", label, (0, 0), size, font=font))
    return ui(name, comps, kids, **kw)


def title(value, y=250, font=60):
    return text("Title", value, (0, y), (1000, 80), font=font, color=GOLD)


def back_button(actions):
    return button("BackButton", "< BACK", (110, -110), (180, 64), actions, color=GREY, anchor=(0, 1), font=26)


# --- images --------------------------------------------------------------------------------

def lock_shade(x, y):
    # A padlock: a rounded body and a shackle ring above it.
    white = (245, 245, 245, 1)
    if 0.22 <= x <= 0.78 and 0.45 <= y <= 0.9:
        if math.hypot(x - 0.5, y - 0.62) < 0.06 or (0.47 <= x <= 0.53 and 0.62 <= y <= 0.76):
            return (40, 40, 40, 1)  # keyhole
        return white
    d = math.hypot(x - 0.5, y - 0.45)
    if 0.17 <= d <= 0.25 and y <= 0.47:
        return white
    return (0, 0, 0, 0)


def star_points(cx, cy, r_out, r_in):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


STAR = star_points(0.5, 0.54, 0.48, 0.2)


def star_shade(x, y):
    return (255, 255, 255, 1) if in_polygon(x, y, STAR) else (0, 0, 0, 0)


def coin_shade(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.47:
        return (0, 0, 0, 0)
    if d > 0.38:
        return (230, 160, 0, 1)
    if 0.44 <= x <= 0.56 and 0.27 <= y <= 0.73:
        return (255, 236, 140, 1)
    return (255, 196, 20, 1)


def glow_shade(x, y):
    # A soft round light for behind the logo and the stage.
    d = math.hypot(x - 0.5, y - 0.5) * 2
    a = max(0.0, 1.0 - d) ** 2
    return (255, 214, 110, a)


TEXTURES = {
    "textures/menus/lock.png": (64, lock_shade),
    "textures/menus/star.png": (64, star_shade),
    "textures/menus/coin.png": (64, coin_shade),
    "textures/menus/glow.png": (128, glow_shade),
}


# --- animation -----------------------------------------------------------------------------

SHOWCASE_OUT = [13.0, 0.0, 3.0]
SHOWCASE_IN = [2.9, 0.0, 1.6]
CAMERA_FROM = [0.0, 4.4, -14.0]
CAMERA_TO = [0.0, 3.4, -9.5]


def showcase_controller():
    """The showcase rig walks an animal in from the right ("forward") and out again ("reverse")."""
    def move(a, b, yaw_a, yaw_b):
        return {"length": 1.4, "loop": False, "tracks": [
            {"path": "", "property": "position", "keys": [[0] + a, [1.4] + b]},
            {"path": "", "property": "rotation", "keys": [[0, 0, yaw_a, 0], [1.4, 0, yaw_b, 0]]}]}
    return {"controller": "showcase",
            "layers": [{"name": "Base", "default": "idle", "states": [
                {"name": "idle", "clip": {"length": 1, "tracks": [
                    {"path": "", "property": "position", "keys": [[0] + SHOWCASE_OUT]}]}},
                {"name": "forward", "clip": move(SHOWCASE_OUT, SHOWCASE_IN, -90, -150)},
                {"name": "reverse", "clip": move(SHOWCASE_IN, SHOWCASE_OUT, -150, -270)},
            ]}]}


def camera_controller():
    """The menu camera glides in when the menu opens, then starts the animal showcase."""
    return {"controller": "menucamera",
            "layers": [{"name": "Base", "default": "intro", "states": [
                {"name": "intro", "clip": {"length": 1.5, "loop": False, "tracks": [
                    {"path": "", "property": "position", "keys": [[0] + CAMERA_FROM, [1.5] + CAMERA_TO]},
                    {"path": "", "property": "rotation", "keys": [[0, 9, 0, 0], [1.5, 4, 0, 0]]}],
                    "events": [{"time": 1.5, "operation": "forwardanim"}]}},
            ]}]}


# --- shared pieces -------------------------------------------------------------------------

def fps_display():
    return obj("FPSDisplay", [comp("FPSDisplay")])


def showroom():
    """The lit room the menu stands in: a floor, a curved backdrop, pedestals and lamps."""
    parts = [
        obj("Sun", [comp("Light", intensity=1.05, shadows=True, shadowStrength=0.55, shadowDistance=40)],
            rotation=[48, -28, 0]),
        mesh("Floor", "cylinder", "#22324A", (0, -0.05, 4), (34, 0.1, 34)),
        mesh("FloorRing", "cylinder", "#2D4466", (0, -0.02, 4), (16, 0.06, 16)),
        mesh("Pedestal", "cylinder", "#FFC107", (0, 0.12, 2.5), (3.2, 0.24, 3.2)),
        mesh("PedestalTop", "cylinder", "#E0E6EE", (0, 0.27, 2.5), (2.8, 0.06, 2.8)),
        mesh("ShowcasePad", "cylinder", "#3F5B86", (SHOWCASE_IN[0], 0.04, SHOWCASE_IN[2]), (2.6, 0.08, 2.6)),
    ]
    for k in range(9):  # the backdrop: panels on an arc behind the stage
        a = math.radians(-60 + 15 * k)
        x, z = 14 * math.sin(a), 4 + 14 * math.cos(a)
        colour = "#1B2A44" if k % 2 else "#203352"
        parts.append(mesh("Backdrop%d" % k, "box", colour, (round(x, 2), 4, round(z, 2)), (3.8, 8, 0.4),
                          rotation=(0, round(math.degrees(a), 2), 0)))
        parts.append(mesh("Strip%d" % k, "box", "#FFC107" if k % 2 == 0 else "#00B8D4",
                          (round(x * 0.97, 2), 0.5, round(4 + 13.6 * math.cos(a), 2)), (3.8, 0.12, 0.1),
                          rotation=(0, round(math.degrees(a), 2), 0)))
    for side in (-1, 1):  # two lamp posts
        parts.append(obj("Lamp%s" % ("L" if side < 0 else "R"), [], [
            mesh("Post", "cylinder", "#90A4AE", (0, 1.6, 0), (0.16, 1.6, 0.16)),
            mesh("Head", "sphere", "#FFF3C4", (0, 3.3, 0), (0.5, 0.5, 0.5)),
        ], position=[side * 6.5, 0, 6]))
    return parts


def hero_robot():
    """The robot on the pedestal, shown with the main panel (the menu's `dino`)."""
    return obj("Hero", [comp("LoopRotation", degreesPerSecond=[0, 18, 0])], [obj("Model", [], model("robot"), scale=[1.0] * 3)],
               id="hero", position=[0, 0.3, 2.5], rotation=[0, 200, 0])


def animal(i, prefix, active=False):
    name, _, size = ANIMALS[i]
    a = animal_model(prefix + name, name, size, active)
    a["id"] = (prefix + name).lower()
    a["rotation"] = [0, 90, 0]
    return a


# --- the consent splash --------------------------------------------------------------------

CONSENT_TEXT = ("Formshift is free to play and shows advertisements. To choose them, our advertising "
                "partners may use your device's advertising identifier and basic usage data. "
                "Your game progress stays on this device. You can read the full privacy policy at any time.")


CONSENT_REMINDER = "The game starts once you accept."


def consent_scene():
    camera = obj("Camera", [comp("Camera", fieldOfView=50, clearColor=INK, farClip=200)], tag="MainCamera",
                 position=[2.6, 2.2, -8.5], rotation=[8, 0, 0])
    robot = obj("Robot", [comp("LoopRotation", degreesPerSecond=[0, 25, 0])], [obj("Model", [], model("robot"), scale=[0.85] * 3)],
                position=[0, 0.3, 2.5], rotation=[0, 200, 0])
    stage = obj("Stage", [], showroom()[:5], position=[0, 0, 0])
    splash = ui("UserSplash", [full()], [
        image("Glow", [1, 1, 1, 0.55], (0, 170), (900, 420), texture="textures/menus/glow.png", raycast=False),
        text("Logo", "FORMSHIFT", (0, 230), (1100, 130), font=110, color=GOLD),
        text("Tagline", "ONE ROBOT.  SEVEN FORMS.  FORTY MISSIONS.", (0, 140), (1100, 50), font=30),
        image("BarBack", "#25354F", (0, -270), (520, 14)),
        text("Loading", "Getting the city ready...", (0, -235), (700, 40), font=22, color="#B0BEC5"),
        text("Version", "v1.0", (-30, 24), (200, 30), font=18, color="#78909C", align="middle-right", anchor=(1, 0)),
    ], id="splash", active=False)
    card = ui("Card", [at((230, -10), (760, 540)), comp("UiImage", color=CARD)], [
        image("Accent", GOLD, (0, 266), (760, 8)),
        text("Heading", "YOUR PRIVACY", (0, 205), (700, 60), font=44, color=GOLD),
        ui("Body", [at((0, 60), (660, 220)), comp("UiText", text=CONSENT_TEXT, fontSize=24, color="#E3E8EF",
                                                    alignment="middle-center", wrap=True)]),
        # Back on the notice asks again: this line shows and the focus goes to ACCEPT & PLAY.
        ui("Reminder", [at((0, -55), (700, 34)), comp("UiText", enabled=False, text=CONSENT_REMINDER, fontSize=22,
                                                      color="#FFB74D", alignment="middle-center")],
           id="consentreminder"),
        button("AcceptButton", "ACCEPT & PLAY", (0, -120), (380, 86),
               [call("#consent", "AdsConsentFirstController", "Okbutton")], color=GREEN, font=32,
               extra=[comp("PulseTween", scale=1.06, period=1.4)], id="acceptbutton"),
        button("PrivacyButton", "PRIVACY POLICY", (-170, -215), (300, 60),
               [call("#consent", "AdsConsentFirstController", "PrivacyOpen")], color=GREY, font=22),
        button("MoreButton", "MORE GAMES", (170, -215), (300, 60),
               [call("#consent", "AdsConsentFirstController", "OnMoreButtonClicked")], color=BLUE, font=22),
    ])
    notice = ui("PrivacyPolicy", [full(), comp("UiImage", color=[0.02, 0.04, 0.08, 0.35])], [
        text("Logo", "FORMSHIFT", (-400, 290), (460, 70), font=56, color=GOLD), card], id="privacy",
                active=False)
    canvas = ui("Canvas", [comp("Canvas", sortOrder=1, navigation=True)], [splash, notice])
    controller = obj("ConsentController", [comp("AdsConsentFirstController", privacypolicy="#privacy",
                                                 UserSplash="#splash", PrivacyLink=PRIVACY_LINK,
                                                 reminder="#consentreminder", accept="#acceptbutton")], id="consent")
    return {"scene": "consent", "objects": [stage, camera, robot, canvas, controller, fps_display()]}


# --- the main menu -------------------------------------------------------------------------

def cash_display():
    return ui("CashDisplay", [at((-170, -100), (260, 64), anchor=(1, 1)), comp("UiImage", color=[0, 0, 0, 0.55])], [
        image("CoinIcon", [1, 1, 1, 1], (-98, 0), (46, 46), texture="textures/menus/coin.png"),
        ui("CashText", [at((22, 0), (190, 60)), comp("UiText", text="0", fontSize=34, color="#FFFFFF",
                                                      alignment="middle-right")], id="cashtext"),
    ])


def side_button(name, label, y, actions, color):
    return button(name, label, (170, y), (260, 70), actions, color=color, anchor=(0, 0.5), font=26)


def main_panel():
    return ui("MainPanel", [full()], [
        image("Glow", [1, 1, 1, 0.35], (0, 210), (900, 320), texture="textures/menus/glow.png", raycast=False),
        text("Logo", "FORMSHIFT", (0, 225), (1000, 120), font=96, color=GOLD),
        text("Tagline", "Robot. Animal. Car. Jet. Toy. Tank. Rickshaw.", (0, 150), (1000, 40), font=24,
             color="#CFD8DC"),
        button("PlayButton", "PLAY", (0, -240), (360, 110), [menu("Play")], color=GREEN, font=52, main=True,
               extra=[comp("PulseTween", scale=1.06, period=1.2)]),
        side_button("SettingsButton", "SETTINGS", 120, [menu("Settings")], BLUE),
        side_button("RateButton", "RATE US", 35, [menu("OnView"), show("#rating")], ORANGE),
        side_button("MoreButton", "MORE GAMES", -50, [menu("MoreApps")], PURPLE),
        side_button("PrivacyButton", "PRIVACY", -135, [menu("Privacy")], GREY),
        side_button("QuitButton", "QUIT", -220, [menu("Quit")], RED),
    ], id="mainpanel", active=False)


def shop_panel():
    return ui("ShopPanel", [full(), comp("gunselection", playerParent="#stage",
                                          Guns=["#shop%s" % n.lower() for n, _, _ in ANIMALS], cost=PRICES,
                                          guncost="#guncost", selectedgun="#shop" + ANIMALS[0][0].lower(),
                                          buybutton="#buybutton", selectbutton="#selectbutton", nocash="#nocash",
                                          buttonSound="audio/sfx/ui_click.wav", names=[n.upper() for n, _, _ in ANIMALS],
                                          itemname="#itemname"),
                                comp("AudioPlayer", playOnEnable=False, volume=1.0, essential=True)], [
        title("ANIMAL SHOP", y=255),
        text("Hint", "Your animal form takes the shape you choose here", (0, 200), (900, 40), font=22, color="#CFD8DC"),
        text("ItemName", ANIMALS[0][0].upper(), (0, 140), (600, 60), font=44, color="#FFFFFF", id="itemname"),
        back_button([menu("Back")]),
        button("LeftButton", "<", (-440, 10), (110, 110), [call("#shop", "gunselection", "left")], color=GREY, font=64),
        button("RightButton", ">", (440, 10), (110, 110), [call("#shop", "gunselection", "right")], color=GREY, font=64),
        # The price rides on the buy button, so an owned animal's stage shows no empty plate.
        button("BuyButton", "BUY", (0, -250), (300, 90), [call("#shop", "gunselection", "buygun")], color=ORANGE, main=True,
               font=40, id="buybutton", active=False, children=[
                   ui("Price", [at((0, 90), (320, 64)), comp("UiImage", color=[0, 0, 0, 0.55], raycastTarget=False)], [
                       image("CoinIcon", [1, 1, 1, 1], (-120, 0), (44, 44), texture="textures/menus/coin.png"),
                       ui("PriceText", [at((20, 0), (220, 60)), comp("UiText", text="", fontSize=36,
                                                                      color="#FFFFFF", alignment="middle-center")],
                          id="guncost"),
                   ])]),
        button("SelectButton", "SELECT", (0, -250), (300, 90), [menu("Next")], color=GREEN, font=40, main=True,
               id="selectbutton"),
        ui("NoCash", [at((0, 40), (560, 120)), comp("UiImage", color=[0.55, 0.05, 0.05, 0.92])], [
            text("Label", "NOT ENOUGH CASH", (0, 16), (540, 60), font=40),
            text("Hint", "Win missions to earn more", (0, -30), (540, 40), font=22, color="#FFCDD2"),
        ], id="nocash", active=False),
    ], id="shop", active=False)


def shop_stage():
    """The display stage, away from the showroom, with its own camera drawn over the menu's."""
    models = [animal(i, "Shop", active=(i == 0)) for i in range(len(ANIMALS))]
    for m in models:
        m["position"] = [0, 0.32, 0]
        # A little smaller than in the level, so the tall ones (the deer's antlers) stay under the name.
        m["scale"] = [round(v * 0.85, 3) for v in m["scale"]]
    camera = obj("StageCamera", [comp("Camera", fieldOfView=40, clearColor="#101C30", farClip=120, depth=1)],
                 position=[0, 2.9, -9.6], rotation=[9, 0, 0])
    return obj("ShopStage", [], [
        obj("Light", [comp("Light", intensity=1.15, shadows=True, shadowStrength=0.6, shadowDistance=25)],
            rotation=[50, 30, 0]),
        mesh("Floor", "cylinder", "#1A2A44", (0, -0.05, 0), (30, 0.1, 30)),
        mesh("Back", "box", "#14233B", (0, 5, 9), (30, 10, 0.4)),
        mesh("GlowRing", "cylinder", "#FFC107", (0, 0.02, 0), (4.6, 0.04, 4.6)),
        obj("Turntable", [comp("LoopRotation", degreesPerSecond=[0, 30, 0])], [
            mesh("Disc", "cylinder", "#E0E6EE", (0, 0.15, 0), (4.0, 0.3, 4.0)),
        ] + models),
        camera,
    ], id="stage", position=[200, 0, 0], active=False)


def mode_card(name, heading, detail, x, actions, color, width=420, best=None):
    """A mode's card; `best` names the mode whose best score the card shows at its foot."""
    children = [
        text("Heading", heading, (0, 80), (width - 20, 60), font=40 if width >= 380 else 34),
        ui("Detail", [at((0, -20), (width - 60, 120)), comp("UiText", text=detail, fontSize=24, color="#E3E8EF",
                                                              alignment="middle-center", wrap=True)]),
    ]
    if best:
        children.append(ui("Best", [at((0, -115), (width - 40, 36)),
                                    comp("UiText", text="", fontSize=24, color="#FFE082", alignment="middle-center"),
                                    comp("BestScoreText", mode=best)]))
    return button(name, "", (x, -10), (width, 300), actions, color=color, font=10, children=children,
                  main=name == "CampaignButton")


def mode_panel():
    campaign = [menu("SelectMode", 0), show("#modes", False), show("#levels"), show("#seasons")]
    quick = [menu("SelectMode", 1), show("#modes", False), show("#levels"), menu("startmission")]
    return ui("ModePanel", [full(), comp("UiImage", color=PANEL), comp("ActiveToggle")], [
        title("SELECT MODE"),
        back_button([menu("Back")]),
    ] + mode_cards([
        ("CampaignButton", "CAMPAIGN", "Forty missions in four seasons. Pick any level you have unlocked.",
         campaign, BLUE),
        ("QuickPlayButton", "QUICK PLAY", "Jump straight into your newest level.", quick, GREEN),
        # SelectScene(n) opens build index n + 3: the axe arena stands at 4.
        ("AxeButton", "AXE", "Throw your axe, call it back, and bring down every target in the arena.",
         [menu("SelectScene", 1)], RED, "axe"),
        # SelectScene(n) opens build index n + 3: the air battle stands at 5.
        ("AirBattleButton", "AIR BATTLE", "Fly a fighter against three waves of raiders. Shoot them all down to win.",
         [menu("SelectScene", 2)], ORANGE, "airbattle"),
    ]), id="modes", active=False)


def mode_cards(cards):
    """The mode cards side by side, centred, as wide as the row allows."""
    width = min(420, 1200 // len(cards) - 30)
    step = width + 30
    first = -step * (len(cards) - 1) / 2
    return [mode_card(name, heading, detail, first + step * k, actions, color, width, *best)
            for k, (name, heading, detail, actions, color, *best) in enumerate(cards)]


SEASON_NAMES = ["DOWNTOWN", "HARBOUR", "SKYLINE", "WILD LANDS"]
SEASON_COLOURS = ["#1F6FD1", "#00897B", "#6A3FB5", "#C0392B"]


def season_button(k):
    lock = ui("Lock", [full(), comp("UiImage", color=[0, 0, 0, 0.6], raycastTarget=False)], [
        image("Icon", [1, 1, 1, 1], (0, 20), (64, 64), texture="textures/menus/lock.png", raycast=False),
        text("Hint", "Unlock level %d" % (k * PER_SEASON + 1), (0, -40), (250, 40), font=20, color="#ECEFF1"),
    ], id="seasonlock%d" % k, active=(k > 0))
    x = -450 + 300 * k
    return button("Season%d" % (k + 1), "", (x, -10), (260, 300), [call("#levels", "levelselection", "showseason", k)],
                  color=SEASON_COLOURS[k], interactable=(k == 0), id="season%d" % k,
                  extra=[comp("PulseTween", enabled=False, scale=1.05, period=1.6)], children=[
                      text("Heading", "SEASON %d" % (k + 1), (0, 95), (250, 50), font=34),
                      text("Name", SEASON_NAMES[k], (0, 45), (250, 40), font=24, color="#FFE082"),
                      # The season's place (tools/places_screenshots.sh renders it).
                      image("Picture", [1, 1, 1, 1], (0, -29), (236, 100), texture="textures/menus/season%d.png" % (k + 1),
                            raycast=False),
                      text("Range", "LEVELS %d - %d" % (k * PER_SEASON + 1, (k + 1) * PER_SEASON), (0, -100),
                           (250, 40), font=22, color="#E3E8EF"),
                      lock])


def level_button(level):
    k = (level - 1) % PER_SEASON
    x = -420 + 210 * (k % 5)
    y = 70 - 170 * (k // 5)
    # The lock must stay the first child: the level list switches it. It dims the tile and
    # wears its padlock in the corner, clear of the number drawn after it.
    lock = ui("Lock", [full(), comp("UiImage", color=[0.02, 0.03, 0.05, 0.62], raycastTarget=False)], [
        image("Icon", [1, 1, 1, 1], (-24, -24), (36, 36), anchor=(1, 1), texture="textures/menus/lock.png",
              raycast=False)],
        id="lock%02d" % level)
    return ui("Level%02d" % level, [at((x, y), (170, 140)), comp("UiImage", color=SEASON_COLOURS[(level - 1) // 10]),
                                    comp("UiButton", interactable=False,
                                         onClick=[call("#levels", "levelselection", "selected_level", level)]),
                                    comp("PulseTween", enabled=False, scale=1.12, period=0.9)],
              [lock, text("Number", str(level), (0, 8), (160, 90), font=56),
               text("Caption", "LEVEL", (0, -46), (160, 30), font=18, color="#E3E8EF")],
              id="level%02d" % level)


def level_panel():
    seasons = ui("SeasonSelection", [full(), comp("ActiveToggle")], [text("Heading", "CHOOSE A SEASON", (0, 190), (800, 50), font=30,
                                                    color="#CFD8DC")] + [season_button(k) for k in range(SEASONS)],
                 id="seasons", active=True)
    pages = []
    for k in range(SEASONS):
        pages.append(ui("Season%dPage" % (k + 1), [full()],
                        [text("Heading", "SEASON %d  -  %s" % (k + 1, SEASON_NAMES[k]), (0, 190), (900, 50), font=30,
                              color="#FFE082")] +
                        [level_button(l) for l in range(k * PER_SEASON + 1, (k + 1) * PER_SEASON + 1)],
                        id="page%d" % k, active=(k == 0)))
    grid = ui("LevelSelection", [full(), comp("ActiveToggle")], pages + [
        # Above the first row of tiles, with a gap a thumb can tell.
        button("SeasonsButton", "SEASONS", (110, -140), (180, 64), [show("#grid", False), show("#seasons")],
               color=GREY, anchor=(0, 1), font=24)],
        id="grid", active=False)
    return ui("LevelPanel", [full(), comp("UiImage", color=PANEL), comp("ActiveToggle"),
                             comp("levelselection", levels=["#level%02d" % l for l in range(1, LEVELS + 1)],
                                  selectedlevel=1, buttonSound="audio/sfx/ui_click.wav", lvlselection="#grid",
                                  seasonselection="#seasons", modes=["#season%d" % k for k in range(SEASONS)],
                                  modelocks=["#seasonlock%d" % k for k in range(SEASONS)],
                                  seasonpages=["#page%d" % k for k in range(SEASONS)]),
                             comp("AudioPlayer", playOnEnable=False, volume=1.0, essential=True)], [
        title("SELECT LEVEL"),
        back_button([menu("Back")]),
        seasons, grid,
        button("StartButton", "START", (-180, 70), (300, 90), [menu("startmission")], color=GREEN, anchor=(1, 0), main=True,
               font=40, extra=[comp("PulseTween", scale=1.05, period=1.2)]),
        button("BonusButton", "BONUS RACE", (190, 70), (320, 80), [menu("bonusarea")], color=ORANGE, anchor=(0, 0),
               font=28),
    ], id="levels", active=False)


def slider(name, y, value_id, op):
    return ui(name, [at((40, y), (560, 70))], [
        text("Label", name.upper().replace("SLIDER", ""), (-360, 0), (200, 60), font=30, align="middle-right"),
        ui("Slider", [at((60, 0), (480, 26)), comp("UiImage", color="#25354F"),
                      comp("UiSlider", minValue=0, maxValue=1, value=1, fillRect="#%s_fill" % value_id,
                           handleRect="#%s_handle" % value_id,
                           onValueChanged=[call("#settings", "settingscript", op)])], [
            ui("Fill", [rect((0, 0), (1, 1), pivot=(0, 0.5)), comp("UiImage", color=GOLD, raycastTarget=False)],
               id=value_id + "_fill"),
            ui("Handle", [rect((1, 0.5), (1, 0.5), size=(34, 48)), comp("UiImage", color="#FFFFFF")],
               id=value_id + "_handle"),
        ], id=value_id),
    ])


def setting_button(name, y, op, shown, text_id):
    """A button that steps a setting, its label showing the setting (the settings script writes it)."""
    b = button(name, "", (0, y), (380, 54), [menu("OnView"), call("#settings", "settingscript", op)], color=GREY,
               font=24)
    b["children"][-1]["id"] = text_id
    b["children"][-1]["components"][-1]["fields"]["text"] = shown
    return b


def settings_panel():
    dialog = ui("Dialog", [full(), comp("UiImage", color=[0.02, 0.04, 0.08, 0.7]), comp("ActiveToggle")], [
        ui("Card", [at((0, 0), (820, 600)), comp("UiImage", color=CARD)], [
            image("Accent", GOLD, (0, 296), (820, 8)),
            text("Heading", "SETTINGS", (0, 250), (700, 60), font=48, color=GOLD),
            slider("MusicSlider", 160, "musicslider", "MusicSelector"),
            slider("SoundSlider", 75, "soundslider", "volumeSelector"),
            setting_button("FrameRateButton", -10, "FrameRate", "FRAME RATE: VSYNC", "frameratetext"),
            setting_button("QualityButton", -75, "Quality", "QUALITY: AUTO", "qualitytext"),
            button("ControlsButton", "CONTROLS", (0, -140), (380, 54),
                   [menu("OnView"), show("#settingsdialog", False), show("#controlspage", True)], color=BLUE, font=26),
            button("CloseButton", "DONE", (0, -230), (260, 64), [menu("OnView"), show("#settingsdialog", False)],
                   color=GREEN, font=30),
        ]),
    ], id="settingsdialog", active=False)
    # The volumes apply when the menu opens, so this object stays active; only its dialog hides.
    return ui("SettingsPanel", [full(), comp("settingscript", Musicslider="#musicslider", Soundslider="#soundslider",
                                              Sound="#menu", Music=["#music"], frameRateText="#frameratetext",
                                              qualityText="#qualitytext")],
              [dialog], id="settings")


def controls_page():
    """CONTROLS: every action of the action table with its key and pad button (the rows are
    made by the page), a rebinding on a choice of either, DEFAULTS and DONE."""
    back = [menu("OnView"), show("#controlspage", False), show("#settingsdialog", True)]
    return ui("ControlsPage", [full(), comp("UiImage", color=[0.02, 0.04, 0.08, 0.85]), comp("ActiveToggle"),
                               comp("controlspage", rows="#controlrows", message="#controlsmessage")], [
        ui("Card", [at((0, 0), (1220, 650)), comp("UiImage", color=CARD)], [
            image("Accent", GOLD, (0, 321), (1220, 8)),
            text("Heading", "CONTROLS", (0, 285), (700, 50), font=40, color=GOLD),
            text("Hint", "yellow: the key    grey: the pad button", (0, 252), (1200, 26), font=17, color="#90A4AE"),
            ui("Rows", [at((0, 10), (1180, 450))], id="controlrows"),
            text("Message", "", (0, -238), (1100, 30), font=20, color="#CFD8DC", id="controlsmessage"),
            button("DefaultsButton", "DEFAULTS", (-150, -285), (240, 50), [call("#controlspage", "controlspage",
                                                                                 "RestoreDefaults")],
                   color=ORANGE, font=24),
            button("DoneButton", "DONE", (150, -285), (240, 50), back, color=GREEN, font=26, main=True),
        ]),
    ], id="controlspage", active=False)


def rating_panel():
    stars = []
    for i in range(5):
        gold = image("Star", [1, 0.76, 0.03, 1], (0, 0), (88, 88), texture="textures/menus/star.png", raycast=False,
                     id="star%d" % i, active=False)
        actions = [call("#rating", "feedback", "starfeedback", i + 1)]
        if i >= 3:
            actions.append(menu("Rateus"))  # happy players are sent on to the store page
        stars.append(ui("StarButton%d" % (i + 1), [at((-240 + 120 * i, 20), (100, 100)),
                                                   comp("UiImage", color=[1, 1, 1, 0.22], texture="textures/menus/star.png"),
                                                   comp("UiButton", onClick=actions)], [gold]))
    ok = ui("Thanks", [at((0, -140), (700, 120))], [
        text("Label", "Thank you! Tell us what to make better.", (0, 30), (700, 40), font=24, color="#E3E8EF"),
        button("OkButton", "OK", (0, -30), (200, 60), [menu("OnView"), show("#rating", False)], color=GREEN, font=28),
    ], id="ratingok", active=False)
    return ui("RatingPanel", [full(), comp("UiImage", color=[0.02, 0.04, 0.08, 0.7]), comp("ActiveToggle"),
                              comp("feedback", stars=["#star%d" % i for i in range(5)], ok="#ratingok")], [
        ui("Card", [at((0, 0), (780, 460)), comp("UiImage", color=CARD)], [
            image("Accent", GOLD, (0, 226), (780, 8)),
            text("Heading", "ENJOYING FORMSHIFT?", (0, 170), (700, 60), font=42, color=GOLD),
            text("Hint", "Tap a star to rate the game", (0, 115), (700, 40), font=24, color="#CFD8DC"),
            button("CloseButton", "X", (-40, -40), (64, 64), [menu("OnView"), show("#rating", False)], color=GREY,
                   anchor=(1, 1), font=30),
        ] + stars + [ok]),
    ], id="rating", active=False)


def quit_panel():
    return ui("QuitPanel", [full(), comp("UiImage", color=[0.02, 0.04, 0.08, 0.7]), comp("ADSCallersInterstitial")], [
        ui("Card", [at((0, 0), (680, 340)), comp("UiImage", color=CARD)], [
            image("Accent", RED, (0, 166), (680, 8)),
            text("Heading", "QUIT GAME?", (0, 90), (600, 70), font=52, color="#FFFFFF"),
            text("Hint", "Your progress is saved.", (0, 25), (600, 40), font=24, color="#CFD8DC"),
            button("YesButton", "YES", (-150, -90), (240, 80), [menu("Yes")], color=RED, font=34),
            button("NoButton", "NO", (150, -90), (240, 80), [menu("No")], color=GREEN, font=34, main=True),
        ]),
    ], id="quit", active=False)


TIPS = "Tip: pick up an animal token in a level to turn into the animal you bought in the shop."


def loading_panel():
    return ui("LoadingPanel", [full(), comp("UiImage", color="#0B1422")], [
        image("Glow", [1, 1, 1, 0.4], (0, 120), (800, 360), texture="textures/menus/glow.png", raycast=False),
        text("Logo", "FORMSHIFT", (0, 130), (900, 110), font=84, color=GOLD),
        text("Label", "LOADING", (0, -40), (600, 60), font=36),
        image("BarBack", "#25354F", (0, -110), (720, 28)),
        ui("Bar", [at((0, -110), (720, 28)), comp("UiImage", color=GOLD, fillAmount=0.0)], id="loadingbar"),
        ui("Tip", [at((0, -220), (1000, 80)), comp("UiText", text=TIPS, fontSize=22, color="#90A4AE",
                                                    alignment="middle-center", wrap=True)]),
    ], id="loading", active=False)


def menu_camera():
    return obj("MenuCamera", [
        comp("Camera", fieldOfView=50, clearColor=INK, farClip=200, depth=0),
        comp("AudioPlayer", playOnEnable=False, volume=1.0, essential=True),  # the menu's clicks
        comp("AnimationController", controller="anim/menus/menucamera.json"),
        comp("MainMenu", settingp="#settingsdialog", controlsp="#controlspage", quitp="#quit", mainmenu="#mainpanel", gunselection="#shop",
             modeselection="#modes", levelselection="#levels", loadingpanel="#loading",
             buttonSound="audio/sfx/ui_click.wav", cashtext="#cashtext",
             Animals=["#show%s" % n.lower() for n, _, _ in ANIMALS], dino="#hero", animaltrans="#showcase",
             rateUsLink=RATE_LINK, moreAppsLink=MORE_APPS_LINK, privacyLink=PRIVACY_LINK, ratingp="#rating",
             networkCheckHost=NETWORK_CHECK_HOST,
             loadingbar="#loadingbar"),
    ], id="menu", tag="MainCamera", position=CAMERA_FROM, rotation=[14, 0, 0])


def mainmenu_scene():
    showcase = obj("Showcase", [comp("AnimationController", controller="anim/menus/showcase.json")],
                   [animal(i, "Show") for i in range(len(ANIMALS))], id="showcase", position=SHOWCASE_OUT,
                   rotation=[0, -90, 0])
    music = obj("MenuMusic", [comp("AudioPlayer", clip=MENU_MUSIC, loop=True, playOnEnable=True, volume=1.0,
                                   bus="music")],
                id="music")
    banner = obj("Banner", [comp("AdsController_ShowBanner", banner_position=0, banner_type=1)])
    canvas = ui("MenuCanvas", [comp("Canvas", sortOrder=1, navigation=True)], [
        main_panel(), shop_panel(), mode_panel(), level_panel(), cash_display(), settings_panel(), controls_page(),
        rating_panel(),
        quit_panel(), loading_panel(),
    ])
    objects = showroom() + [hero_robot(), showcase, shop_stage(), menu_camera(), music, banner, canvas,
                            fps_display()]
    return {"scene": "mainmenu", "objects": objects}


def main():
    for rel, (size, shade) in TEXTURES.items():
        write_bytes(CONTENT, rel, png_rgba(size, shade))
    for rel, data in (("anim/menus/showcase.json", showcase_controller()),
                      ("anim/menus/menucamera.json", camera_controller()),
                      ("scenes/consent.json", consent_scene()), ("scenes/mainmenu.json", mainmenu_scene())):
        write_json(CONTENT, rel, data, say=False)
    print("wrote %s/scenes/consent.json, %s/scenes/mainmenu.json" % (os.path.relpath(CONTENT), os.path.relpath(CONTENT)))


if __name__ == "__main__":
    main()
