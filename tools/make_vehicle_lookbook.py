#!/usr/bin/env python3
"""Writes the vehicles' look-book scene: the tank, the flying car and the auto-rickshaw in
their factory colours with their parts moving (wings spreading, lift fans, boost glow), and
the traffic's saloon, van and taxi behind them, lit as the levels are; at the top right the
same street from 30 m.

    python3 tools/make_vehicle_lookbook.py [--out DIR]     (or FORMSHIFT_OUT=DIR)
    formshift --scene vehicles                             (docs/vehicles-lookbook.png)

Output: content/scenes/vehicles.json (commit it with this script).
"""
import argparse
import json
import os

import forms_content as forms
import vehicle_models as vm
from scene_parts import comp, obj

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SKY = [0.64, 0.8, 0.93]


def form(name, position, yaw):
    """A vehicle form's model and its moving parts' behaviours, painted like the factory scheme."""
    parts = forms.dress(vm.form_parts(name), name)
    o = obj(name, [], [obj("Model", [], parts)], id=name, position=list(position), rotation=[0, yaw, 0])
    vm.behaviours(o, name)
    # No body here: the tank's treads scroll with a moving body, so they stand still.
    o["components"] = [c for c in o["components"] if c["type"] not in ("TankController", "EffectListener")]
    if name == "flyingcar":
        vm.find(parts, "Boost")["active"] = True
        vm.find(parts, "Afterburner")["active"] = True
    return o


def traffic(kind, colour, position, yaw):
    parts = vm.traffic_parts(kind, colour)
    del vm.find(parts, "Body")["id"]  # ids are the scene's own here, not a template copy's
    return obj(kind.capitalize(), [], [obj("Model", [], parts)], position=list(position), rotation=[0, yaw, 0])


def scene():
    camera = {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 4.4, -11.0],
              "rotation": [15, 0, 0], "components": [comp("Camera", fieldOfView=50, farClip=200, clearColor=SKY)]}
    # Top right: the traffic from 30 m, as the game camera meets it down the road.
    far = {"id": "far", "name": "Camera 30 m", "position": [0, 7.0, -22.0], "rotation": [12, 0, 0],
           "components": [comp("Camera", fieldOfView=50, farClip=200, depth=1, viewport=[0.64, 0.6, 0.34, 0.38],
                               clearColor=SKY)]}
    return {"scene": "vehicles", "objects": [
        camera, far,
        obj("Sun", [comp("Light", intensity=1.0, shadowStrength=0.6, shadowDistance=40)], rotation=[48, -38, 0]),
        obj("Render Settings", [comp("RenderSettings", ambientColor=[0.46, 0.48, 0.55], fog=True, fogColor=SKY,
                                     fogStart=30, fogEnd=120)]),
        obj("Ground", [comp("MeshRenderer", mesh="plane", color="#8CCB6A")], position=[0, 0, 8], scale=[14, 1, 14]),
        obj("Road", [comp("MeshRenderer", mesh="plane", color="#5A5F6B")], position=[0, 0.01, 6.5], scale=[14, 1, 0.5]),
        form("tank", (-5.2, 0, 0.6), 215),
        form("flyingcar", (0, 0, -0.6), 195),
        form("rickshaw", (4.6, 0, 0.2), 150),
        traffic("saloon", "#2E6FD8", (-5.5, 0, 7.0), 250),
        traffic("van", "#E8453C", (0, 0, 7.4), 250),
        traffic("taxi", vm.TAXI_YELLOW, (5.5, 0, 7.0), 250),
        obj("FPSDisplay", [comp("FPSDisplay")]),
    ]}


def main():
    parser = argparse.ArgumentParser(description="Writes the vehicles' look-book scene.")
    parser.add_argument("--out", default=os.environ.get("FORMSHIFT_OUT", ROOT),
                        help="folder that receives content/ (default: $FORMSHIFT_OUT, else the repository)")
    path = os.path.join(parser.parse_args().out, "content", "scenes", "vehicles.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
