#!/usr/bin/env python3
"""The traffic as the gameplay scene ships it: in every place each car's route keeps to the
roads (tools/place_traffic.py's car box swept along it meets no collider or solid part, no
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
import place_traffic  # noqa: E402
import places  # noqa: E402


def shipped_routes():
    """[place][car] -> the car's waypoints, from the scene's TrafficRoutes."""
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
    cars = len(fields["cars"])
    points, counts = fields["points"], fields["counts"]
    out, at = [], 0
    for p in range(len(counts) // cars):
        out.append([])
        for c in range(cars):
            n = counts[p * cars + c]
            out[-1].append([tuple(v) for v in points[at:at + n]])
            at += n
    assert at == len(points), "counts cover %d of %d points" % (at, len(points))
    return out


class ShippedTraffic(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.routes = shipped_routes()
        cls.places = [places.build(name) for name in places.PLACES]

    def test_every_place_has_a_route_for_every_car(self):
        self.assertEqual(len(self.routes), len(places.PLACES))
        for name, cars in zip(places.PLACES, self.routes):
            for k, pts in enumerate(cars):
                self.assertGreaterEqual(len(pts), 3, "%s car %d" % (name, k))
                self.assertGreater(place_traffic.length(pts), 200, "%s car %d drives a short loop" % (name, k))

    def test_no_car_drives_through_a_building_or_over_water(self):
        for place, cars in zip(self.places, self.routes):
            obs = place_traffic.Obstacles(place)
            for k, pts in enumerate(cars):
                with self.subTest(place=place.name, car=k):
                    self.assertEqual(place_traffic.faults(place, pts, obs), [])

    def test_no_two_cars_start_on_top_of_each_other(self):
        for place, cars in zip(self.places, self.routes):
            boxes = [place_traffic.start_box(route) for route in cars]
            for i in range(len(boxes)):
                for j in range(i):
                    self.assertFalse(place_traffic.overlap(boxes[i], boxes[j]),
                                     "%s: cars %d and %d start at %s and %s" % (place.name, j, i, cars[j][0], cars[i][0]))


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
