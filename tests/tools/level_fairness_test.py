#!/usr/bin/env python3
"""The fairness rules of tools/level_fairness.py, each shown failing on a small broken level
file in a small walled yard, and a sound file keeping them all; the level file reader naming
the field of a bad file; what a level places put on the ground of a hilly place; the level
template of a file with several drone pads and bomb zones."""
import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import challenges_content  # noqa: E402
import level_fairness as fair  # noqa: E402
import level_files  # noqa: E402
import place_ground  # noqa: E402


def yard():
    """A 100 m yard with one building at (20, 20) and a walled pen at (-30, 30)."""
    boxes = [(20, 20, 5, 5, 12)]
    boxes += [(-30, 36, 6, 0.5, 4), (-30, 24, 6, 0.5, 4), (-36, 30, 0.5, 6, 4), (-24, 30, 0.5, 6, 4)]
    return fair.World(boxes, [-50, -50, 50, 50])


def sound(level=3):
    return level_files.check({
        "level": level, "idea": "A test yard.", "district": "yard",
        "start": {"position": [0, 0, -40], "facing": 0}, "clock": 120,
        "goal": {"kind": "coins", "count": 300},
        "mission": "Drive the car up the yard and collect the coins past the soldier.",
        "powerups": ["health", "coin"],
        "route": [{"to": [0, 0, 30], "form": "car"}],
        "coins": [[0, 0, -20], [0, 0, -10], [0, 0, 0], [4, 0, 10], [0, 0, 30]],
        "pickups": [{"kind": "health", "at": [2, 0, -15]}],
        "places": [], "enemies": [{"kind": "soldier", "at": [8, 0, 0], "facing": 180, "hp": 200, "damage": 20,
                                   "reward": 100, "patrol": [[8, 0, -5], [8, 0, 5]]}],
        "extras": [], "targets": [], "spawners": [], "bombzones": [], "switchzones": []})


def faults(files, world=None):
    w = world or yard()
    return fair.check_files([(os.path.join(fair.ROOT, "yard", "level%02d.json" % d["level"]), d["level"], d)
                             for d in files], lambda level: w)


class Rules(unittest.TestCase):
    def test_a_sound_level_keeps_every_rule(self):
        self.assertEqual(faults([sound()]), [])

    def test_each_broken_file_breaks_its_rule(self):
        def coin_in_a_wall(d):
            d["coins"][3] = [20, 0, 20]

        def target_in_the_pen(d):
            d["goal"] = {"kind": "targets", "count": 1}
            d["targets"] = [{"kind": "fueltank", "at": [-30, 0, 30], "hp": 500}]
            d["mission"] = "Drive the car to the fuel tank and destroy it."

        def idle_win(d):
            d["coins"][:3] = [[0, 0, -40], [0.5, 0, -40], [1, 0, -39]]

        def mission_of_another_level(d):
            d["mission"] = "Take the flying car over the river and destroy the fuel tanks before the drones come."

        cases = [  # name, the breakage, the rule and the words its fault holds
            ("coin in a wall", coin_in_a_wall, "inside: coins[3]"),
            ("coin in a wall is out of reach", coin_in_a_wall, "reachable: coins[3]"),
            ("target in a walled pen", target_in_the_pen, "reachable: targets[0]"),
            ("standing still wins", idle_win, "idle: 3 coins"),
            ("mission names a river", mission_of_another_level, "the line names \"river\""),
            ("mission names fuel tanks", mission_of_another_level, "the line names \"fuel tanks\""),
            ("mission names drones", mission_of_another_level, "the line names \"drones\""),
            ("mission names the flying car", mission_of_another_level, "the flying car"),
        ]
        for name, breakage, expected in cases:
            with self.subTest(name):
                d = copy.deepcopy(sound())
                breakage(d)
                found = faults([d])
                self.assertTrue(any(expected in f for f in found), "%s: %s" % (name, found))

    def test_a_coin_inside_a_form_place_is_the_places_form_to_fetch(self):
        # A vent's shed in the open yard, its gate at z = 10 and its pocket north of it.
        for route_form, facing, coin, fault in (
                ("toy", 0, [0, 0, 16], False),     # the toy's leg fetches it
                ("car", 0, [0, 0, 16], True),      # no leg is played as the toy
                ("toy", 90, [6, 0, 10], False),    # the pocket turned east with its place
                ("toy", 0, [0, 0, 6], False)):     # in front of the gate: open ground
            with self.subTest((route_form, facing, coin)):
                d = copy.deepcopy(sound())
                d["places"] = [{"kind": "vent", "at": [0, 0, 10], "facing": facing}]
                d["route"] = [{"to": [0, 0, 16], "form": route_form}]
                d["coins"][3] = coin
                d["mission"] = "Collect the coins past the soldier."
                found = [f for f in faults([d]) if "reachable: coins[3]" in f]
                self.assertEqual(bool(found), fault, found)

    def test_a_copied_layout_is_caught_wherever_it_starts_and_faces(self):
        a = sound(3)
        b = copy.deepcopy(sound(4))
        # The same placements about a start moved and turned to face east (+x).
        b["start"] = {"position": [-40, 0, 0], "facing": 90}
        for key, pts in (("coins", b["coins"]),):
            b[key] = [[-40 + (p[2] + 40), 0, -p[0]] for p in pts]
        for e in b["pickups"] + b["enemies"]:
            p = e["at"]
            e["at"] = [-40 + (p[2] + 40), 0, -p[0]]
        b["route"] = [{"to": [30, 0, 0], "form": "car"}]
        found = faults([a, b])
        self.assertIn("yard/level04.json: layout: it shares its layout with yard/level03.json", found)
        c = copy.deepcopy(sound(5))
        c["coins"] = [[x, 0, 25] for x in (-20, -10, 0, 10, 20)]
        self.assertFalse([f for f in faults([a, c]) if "layout" in f], "a different layout passes")


class Solids(unittest.TestCase):
    def test_a_wall_turned_off_the_grid_fills_only_its_own_strip(self):
        # A dam-like wall 40 m long and 6 m thick, turned -45 degrees: its length runs
        # along (1, 1), its upright square would reach 17.7 m each way.
        wall = {"name": "Wall", "position": [0, 5, 0], "rotation": [0, -45, 0], "scale": [40, 10, 6],
                "components": [{"type": "BoxCollider"}]}
        world = fair.World(fair._solids([wall]), [-50, -50, 50, 50])
        for (x, z), inside in (((0, 0), True), ((12, 12), True), ((-13, -13), True),   # on the wall
                               ((8, -8), False), ((-10, 10), False),                  # either side of it
                               ((15, 3), False), ((22, 22), False)):                  # in its square, off it
            with self.subTest((x, z)):
                self.assertEqual(world.solid_at(x, z) is not None, inside)
        # On the grid, a box stays one box.
        self.assertEqual(len(fair._solids([dict(wall, rotation=[0, 90, 0])])), 1)


class Reader(unittest.TestCase):
    def test_a_bad_file_is_refused_naming_its_field(self):
        cases = [
            ("clock", "soon", "field \"clock\" must be a positive whole number"),
            ("goal", {"kind": "gold", "count": 3}, "goal.kind must be"),
            ("coins", [[0, 0]], "coins[0] must be a list of 3 numbers"),
            ("route", [{"to": [0, 0, 0], "form": "boat"}], "route[0].form must be one of"),
        ]
        for key, value, message in cases:
            with self.subTest(key):
                d = copy.deepcopy(sound())
                d[key] = value
                with self.assertRaises(level_files.LevelFileError) as e:
                    level_files.check(d)
                self.assertIn(message, str(e.exception))
        d = copy.deepcopy(sound())
        d["goal"]["count"] = 600
        with self.assertRaises(level_files.LevelFileError) as e:
            level_files.check(d)
        self.assertIn("lays out 5 coins, too few for the goal of 600", str(e.exception))


def ramp():
    """A 20 m square of ground rising along +x from y = 0 at x = 0 to y = 10 at x = 20 (two
    triangles), over z from 0 to 20; nothing outside it."""
    a, b, c, d = (0, 0, 0), (20, 10, 0), (20, 10, 20), (0, 0, 20)
    return place_ground.Terrain([(a, b, c), (a, c, d)])


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        hit = find(o.get("children", []), name)
        if hit:
            return hit
    return None


class Ground(unittest.TestCase):
    def test_the_terrain_gives_the_height_of_its_triangles_and_none_off_them(self):
        t = ramp()
        for (x, z), expected in (((10, 5), 5.0), ((10, 15), 5.0), ((19.9, 0.1), 9.95), ((0, 0), 0.0)):
            with self.subTest((x, z)):
                self.assertAlmostEqual(t.height(x, z), expected, places=4)
        for x, z in ((-1, 5), (21, 5), (10, -0.5)):
            self.assertIsNone(t.height(x, z), (x, z))

    def test_what_is_written_under_the_ground_is_raised_onto_it_and_the_rest_kept(self):
        d = copy.deepcopy(sound())
        d["start"]["position"] = [4, 0, 4]
        d["coins"] = [[10, 0, 10], [10, 8, 10], [-10, 0, 10], [16, 3.5, 2], [2, 0, 2]]
        d["enemies"][0]["at"] = [12, 0, 6]
        d["enemies"][0]["patrol"] = [[12, 0, 4], [14, 9, 4]]
        d["spawners"] = [{"kind": "drones", "at": [6, 0, 14], "count": 2}]
        before = copy.deepcopy(d)
        g = level_files.grounded(d, ramp().height)
        self.assertEqual(d, before, "the file itself is left as written")
        self.assertEqual(g["start"]["position"], [4, 2.0, 4])
        self.assertEqual([c[1] for c in g["coins"]], [5.0, 8, 0, 8.0, 1.0])
        self.assertEqual(g["enemies"][0]["at"], [12, 6.0, 6])
        self.assertEqual(g["enemies"][0]["patrol"], [[12, 6.0, 4], [14, 9, 4]])
        # The built template puts them there: the coin on the slope, the drone pad on it.
        built = level_files.template(g, challenges_content.challenge)["template"]["children"]
        self.assertEqual(find(built, "Coin01")["position"], [10, 5.0, 10])
        self.assertEqual(find(built, "DronePad")["position"], [6, 3.0, 14])
        # A flat place moves nothing.
        self.assertIs(level_files.grounded(d, None), d)

    def test_the_wild_lands_ground_is_read_from_its_model_in_the_games_frame(self):
        ground = place_ground.ground_of_level(31)
        # The hill the hill road climbs is in the north-east, the lake's bowl in the north-west
        # (a model read without the mirror of its x would swap them), the campus is flat.
        cases = [((140, 150), 29.0, 31.0), ((-165, 165), 3.5, 4.5), ((-30, -40), 0.0, 0.01),
                 ((175, -80), 0.0, 0.01), ((205, -50), 30.0, 35.0)]
        for (x, z), low, high in cases:
            with self.subTest((x, z)):
                self.assertTrue(low <= ground(x, z) <= high, ground(x, z))
        for level in (1, 11, 21):
            self.assertIsNone(place_ground.ground_of_level(level), "the earlier places are flat")


class Template(unittest.TestCase):
    def test_every_drone_pad_and_bomb_zone_of_a_level_has_its_own_id_and_spawner(self):
        d = copy.deepcopy(sound())
        d["spawners"] = [{"kind": "drones", "at": [x, 0, 20], "count": 1} for x in (-20, 0, 20)]
        d["bombzones"] = [{"at": [x, 0, -20]} for x in (-20, 20)]
        ids, spawns = [], []

        def walk(o):
            if "id" in o:
                ids.append(o["id"])
            for c in o.get("components", []):
                if c.get("type") == "SpawnPointassigner":
                    spawns.append(c["fields"]["spawnpoint"])
            for child in o.get("children", []):
                walk(child)

        walk(level_files.template(level_files.check(d), challenges_content.challenge)["template"])
        self.assertEqual(len(ids), len(set(ids)), "duplicate ids: %s" % sorted(ids))
        self.assertEqual(len(spawns), 5)
        self.assertEqual(len(set(spawns)), 5, "each spawner points at its own pad or zone: %s" % spawns)
        self.assertTrue(all(s[1:] in ids for s in spawns), spawns)


if __name__ == "__main__":
    unittest.main()
