#!/usr/bin/env python3
"""The traffic as the gameplay scene ships it: in every level each loop keeps to the roads of
its place (tools/place_traffic.py's car box swept along it meets no collider or solid part, no
water without a deck, no climb off the ground), no two cars start on top of each other, and
the check itself catches a route over the harbour's sea, one through a downtown shop and one
floating over the wild lands."""
import json
import math
import os
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import combat_content  # noqa: E402
import place_traffic  # noqa: E402
import places  # noqa: E402


def on_own_roads(level):
    """The level drives its place's own traffic (not yet the first city's loops)."""
    return (level - 1) // 10 not in combat_content.OLD_TRAFFIC_SEASONS


def shipped_traffic():
    """[level - 1] -> (its loops, each car's (loop, start waypoint)), from the scene's
    TrafficRoutes."""
    with open(os.path.join(ROOT, "content", "scenes", "gameplay.json")) as f:
        scene = json.load(f)
    found = []

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "TrafficRoutes":
                found.append(c["fields"])
        for ch in o.get("children", []):
            walk(ch)
    for o in scene["objects"]:
        walk(o)
    assert len(found) == 1, "the scene holds %d TrafficRoutes" % len(found)
    fields = found[0]
    cars, per = len(fields["cars"]), fields["loopsperlevel"]
    points, counts = fields["points"], fields["counts"]
    loops, at = [], 0
    for n in counts:
        loops.append([tuple(v) for v in points[at:at + n]])
        at += n
    assert at == len(points), "counts cover %d of %d points" % (at, len(points))
    out = []
    for level in range(len(counts) // per):
        starts = list(zip(fields["carloops"][level * cars:(level + 1) * cars],
                          fields["carstarts"][level * cars:(level + 1) * cars]))
        out.append((loops[level * per:(level + 1) * per], starts))
    return out


class ShippedTraffic(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.levels = shipped_traffic()
        cls.places = [places.build(name) for name in places.PLACES]

    def place(self, level):
        return self.places[(level - 1) // 10]

    def test_every_level_has_loops_and_a_start_on_one_for_every_car(self):
        self.assertEqual(len(self.levels), 40)
        for level, (loops, starts) in enumerate(self.levels, 1):
            if not on_own_roads(level):
                continue
            for j, loop in enumerate(loops):
                self.assertGreater(place_traffic.length(loop), 200, "level %d loop %d is short" % (level, j))
            for car, (j, k) in enumerate(starts):
                if j == -1 and car % 3 == 2:
                    continue  # an armed car left out of the level
                self.assertTrue(0 <= j < len(loops) and 0 <= k < len(loops[j]), "level %d car %d" % (level, car))
            # The armed cars (every third) that drive share at most two of the six loops.
            self.assertLessEqual(len({starts[n][0] for n in range(2, len(starts), 3)} - {-1}), 2, "level %d" % level)

    def test_no_car_drives_through_a_building_or_over_water(self):
        seen = set()
        obstacles = {}
        for level, (loops, _) in enumerate(self.levels, 1):
            if not on_own_roads(level):
                continue
            place = self.place(level)
            obs = obstacles.setdefault(place.name, place_traffic.Obstacles(place))
            for j, loop in enumerate(loops):
                if (place.name, tuple(loop)) in seen:
                    continue
                seen.add((place.name, tuple(loop)))
                with self.subTest(level=level, loop=j):
                    self.assertEqual(place_traffic.faults(place, loop, obs), [])

    def test_no_two_cars_start_on_top_of_each_other(self):
        for level, (loops, starts) in enumerate(self.levels, 1):
            if not on_own_roads(level):
                continue
            boxes = [place_traffic.start_box(loops[j][k:] + loops[j][:k]) for j, k in starts if j >= 0]
            for i in range(len(boxes)):
                for j in range(i):
                    self.assertFalse(place_traffic.overlap(boxes[i], boxes[j]),
                                     "level %d: two cars start at %s and %s" % (level, boxes[j][0], boxes[i][0]))


class TheCheck(unittest.TestCase):
    """Each fault on a route made to show it, with a sound route of the same place beside."""

    def test_faults_are_found_and_named(self):
        cases = [
            # place, route, what the first fault says (None: none)
            ("harbour", [(30, 0, -67.5), (60, 0, -67.5), (60, 0, -72.5), (30, 0, -72.5)], None),
            ("harbour", [(30, 0, -110), (30, 0, -150), (40, 0, -150), (40, 0, -110)], "over water"),
            ("downtown", [(62.5, 0, 60), (62.5, 0, 120), (57.5, 0, 120), (57.5, 0, 60)], None),
            ("downtown", [(-30, 0, 40), (-30, 0, 80), (-34, 0, 80), (-34, 0, 40)], "drives through"),
            ("wildlands", [(-97.5, 0, -60), (-97.5, 0, 0), (-102.5, 0, 0), (-102.5, 0, -60)], None),
            ("wildlands", [(-97.5, 3, -60), (-97.5, 3, 0), (-102.5, 3, 0), (-102.5, 3, -60)], "off the ground"),
        ]
        built = {}
        for name, route, fault in cases:
            with self.subTest(place=name, fault=fault):
                p = built.setdefault(name, places.build(name))
                found = place_traffic.faults(p, route)
                if fault is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(found and fault in found[0][1], found)


if __name__ == "__main__":
    unittest.main()
