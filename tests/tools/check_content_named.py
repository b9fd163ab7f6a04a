#!/usr/bin/env python3
"""Every file under content/ is named by something the game reads.

A file counts as used when its content path ("audio/sfx/coin.wav", or with "content/" in
front) appears in a scene, template, table, material, animation or model under content/
(other than itself) or in the game's code. The few files that only a tool or a reader of the
tree reaches are listed below with the reason. Prints one line per unnamed file and exits 1
when there is any, so a sound or texture made for trying out does not stay in the game.
"""
import argparse
import json
import os
import subprocess
import sys

CODE = ("app/", "engine/", "menus/", "level/", "forms/", "combat/", "minigame/")
NAMERS = (".json", ".glb")  # the content that names other content (a .glb's JSON chunk)

# Content that nothing in the game names, and why it stays.
EXCEPTIONS = {
    "content/fonts/DejaVuSans.LICENSE": "the font's licence, shipped beside it",
    "content/audio/lg_hit1.wav": "a spoken cry tools/sfx/make_sfx.py builds sfx/race_cry_1.wav on",
    "content/audio/lg_hit2.wav": "a spoken cry tools/sfx/make_sfx.py builds sfx/race_cry_2.wav on",
    "content/templates/targets/radar.json": "a target kind the level files may place (tools/level_files.py)",
    "content/templates/targets/generator.json": "a target kind the level files may place (tools/level_files.py)",
    "content/tables/places/downtown.json": "a place's description: the level tools and tests read it",
    "content/tables/places/harbour.json": "a place's description: the level tools and tests read it",
    "content/tables/places/skyline.json": "a place's description: the level tools and tests read it",
    "content/tables/places/wildlands.json": "a place's description: the level tools and tests read it",
}


def tracked(root):
    out = subprocess.run(["git", "ls-files"], cwd=root, check=True, capture_output=True, text=True).stdout
    return [f for f in out.splitlines() if os.path.isfile(os.path.join(root, f))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--exceptions", help="a JSON object of path: reason, in place of the list above")
    args = parser.parse_args()
    exceptions = EXCEPTIONS
    if args.exceptions:
        with open(args.exceptions, encoding="utf-8") as fh:
            exceptions = json.load(fh)
    files = tracked(args.root)
    content = [f for f in files if f.startswith("content/")]
    texts = {}
    for f in files:
        if (f.startswith("content/") and f.endswith(NAMERS)) or (f.startswith(CODE) and f.endswith((".cpp", ".h"))):
            with open(os.path.join(args.root, f), "rb") as fh:
                texts[f] = fh.read().decode("utf-8", "replace")
    faults = []
    for f in content:
        rel = f[len("content/"):]
        if f in exceptions:
            continue
        if not any(rel in text for name, text in texts.items() if name != f):
            faults.append(f"{f}: named by no scene, template, table, material, model or code")
    for f in sorted(set(exceptions) - set(content)):
        faults.append(f"{f}: listed as an exception but not in the tree")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"all {len(content)} files under content/ are named")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
