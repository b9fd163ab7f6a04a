"""The game's action table (content/tables/actions.json), read by the scene generators so that
every on-screen button names its action and shows the table's key and gamepad glyph."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TABLE = os.path.join(ROOT, "content", "tables", "actions.json")

with open(TABLE) as f:
    _table = json.load(f)
_actions = {a["name"]: a for a in _table["actions"]}


def key(action):
    """The action's first key as a cap shows it ("X", "1")."""
    return _actions[action]["keys"][0].upper()


def pad(action):
    """The action's first gamepad button, by SDL's name ("a", "dpup")."""
    return _actions[action]["pad"][0]


def glyph(action):
    """The gamepad button as a cap shows it ("A", "D^")."""
    p = pad(action)
    return _table["padGlyphs"].get(p, p.upper())


def label(comp, action, on_pad=False):
    """The component that keeps a cap's text on the player's own binding."""
    return comp("ActionLabel", action=action, pad=on_pad)
