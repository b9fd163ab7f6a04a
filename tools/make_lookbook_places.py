#!/usr/bin/env python3
"""Adds the places' look to the render look-book (content/scenes/lookbook.json): a sky with a
sun and clouds, a little height fog, a pond of animated water, lamps with glow sprites, light
rain around the camera and a distant storm's lightning. Every object it writes has an id
starting with "places_", and the ones from an earlier run are replaced, so it can be run
again after the look-book changes."""
import json
import os
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENE = ROOT / "content" / "scenes" / "lookbook.json"
# The generator check runs it into a scratch folder: it reads the committed look-book, writes there.
OUT = pathlib.Path(os.environ["FORMSHIFT_OUT"]) if os.environ.get("FORMSHIFT_OUT") else ROOT


def component(type_, **fields):
    return {"type": type_, "fields": fields}


def lamp(i, x, z):
    return {
        "name": f"Lamp{i}", "position": [x, 0, z],
        "children": [
            {"name": "Post", "position": [0, 1.5, 0], "scale": [0.12, 1.5, 0.12],
             "components": [component("MeshRenderer", mesh="cylinder", color=[0.25, 0.26, 0.3])]},
            {"name": "Head", "position": [0, 3.05, 0], "scale": [0.35, 0.35, 0.35],
             "components": [component("MeshRenderer", mesh="sphere", material="materials/lookbook_emissive.json", castShadows=False)]},
            {"name": "Glow", "position": [0, 3.05, 0],
             "components": [component("GlowSprite", color=[1.0, 0.8, 0.45, 0.8], size=1.8)]},
        ],
    }


def places_objects():
    return [
        {"id": "places_sky", "name": "Sky", "components": [component(
            "Sky", topColor=[0.33, 0.5, 0.8], horizonColor=[0.62, 0.7, 0.78], groundColor=[0.62, 0.7, 0.78],
            discColor=[1.0, 0.96, 0.82], discSize=5, cloudCover=0.45, cloudColor=[0.97, 0.97, 1.0], cloudSpeed=6)]},
        {"id": "places_pond", "name": "Pond", "position": [-14, 0.03, 24], "scale": [0.8, 1, 0.7],
         "components": [component("MeshRenderer", mesh="plane", castShadows=False),
                        component("WaterSurface", shallowColor=[0.2, 0.5, 0.55], deepColor=[0.05, 0.18, 0.3],
                                  waveScale=3, waveSpeed=0.4, reflectionTint=[0.7, 0.8, 0.9, 0.6])]},
        {"id": "places_lamps", "name": "Lamps", "children": [lamp(i, -18.5, z) for i, z in enumerate([18, 24, 30])]},
        {"id": "places_weather", "name": "Weather", "components": [
            component("WeatherEmitter", kind="rain", rate=500, radius=18, height=16, wind=[1.5, 0, 0.5], splashes=True),
            component("LightningFlash", minInterval=8, maxInterval=16, duration=0.4, flashColor=[0.8, 0.85, 1.0], flashIntensity=1.0)]},
    ]


def main():
    scene = json.loads(SCENE.read_text())
    objects = [o for o in scene["objects"] if not str(o.get("id", "")).startswith("places_")]
    for o in objects:
        if o.get("id") == "settings":
            for c in o["components"]:
                if c["type"] == "RenderSettings":
                    c["fields"].update({"fogHeight": 0.6, "fogHeightDensity": 0.004})
    # Before the UI, so the scene's own objects stay together.
    at = next((i for i, o in enumerate(objects) if o.get("id") == "ui"), len(objects))
    scene["objects"] = objects[:at] + places_objects() + objects[at:]
    # The look-book keeps one object a line.
    lines = ["{", f'  "scene": {json.dumps(scene["scene"])},', '  "objects": [']
    lines += ["    " + json.dumps(o) + ("," if i + 1 < len(scene["objects"]) else "") for i, o in enumerate(scene["objects"])]
    lines += ["  ]", "}"]
    target = OUT / "content" / "scenes" / "lookbook.json"
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text("\n".join(lines))


if __name__ == "__main__":
    main()
