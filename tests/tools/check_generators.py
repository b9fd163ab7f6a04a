#!/usr/bin/env python3
"""Runs a content generator of tools/ into a temporary folder and compares what it writes
with the committed content, so that a hand edit of generated content or a generator change
without a re-run is caught.

    check_generators.py --root REPO NAME     run one generator; 0 same, 1 differs, 77 skipped
    check_generators.py --root REPO --list   the generators' names (one CTest test each)
    check_generators.py --root REPO --every-tool-known
                                             every file of tools/ is a generator or a helper

A generator writes under $FORMSHIFT_OUT (an absolute folder) instead of the repository when
that is set. One that needs a program this machine lacks is skipped with the reason.
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77  # CTest's SKIP_RETURN_CODE

# name: (command from the repository root, programs it needs)
GENERATORS = {
    "make_axe.py": (["python3", "tools/make_axe.py"], ["python3"]),
    "make_airbattle.py": (["python3", "tools/make_airbattle.py"], ["python3"]),
    "make_gameplay.py": (["python3", "tools/make_gameplay.py"], ["python3"]),
    "make_lifegame.py": (["python3", "tools/make_lifegame.py"], ["python3"]),
    "make_lookbook_textures.py": (["python3", "tools/make_lookbook_textures.py"], ["python3"]),
    "make_lookbook_places.py": (["python3", "tools/make_lookbook_places.py"], ["python3"]),
    "make_menus.py": (["python3", "tools/make_menus.py"], ["python3"]),
    "make_vehicle_lookbook.py": (["python3", "tools/make_vehicle_lookbook.py"], ["python3"]),
    "places.py": (["python3", "tools/places.py"], ["python3"]),
    "make_ambience.sh": (["bash", "tools/make_ambience.sh"], ["sox"]),
    "gen_base_audio.sh": (["bash", "tools/gen_base_audio.sh"], ["sox", "espeak-ng"]),
    "make_lifegame_audio.sh": (["bash", "tools/make_lifegame_audio.sh"], ["espeak-ng"]),
    "make_mission_audio.sh": (["bash", "tools/make_mission_audio.sh"], ["sox", "espeak-ng", "python3"]),
    # Debian's own Python (the shebang): python3-mido and python3-numpy live there.
    "music/make_music.py": (["tools/music/make_music.py"], ["/usr/bin/python3", "fluidsynth", "oggenc"]),
    "sfx/make_sfx.py": (["tools/sfx/make_sfx.py"], ["/usr/bin/python3", "fluidsynth", "sox"]),
}
# Files of tools/ that are not whole generators, and why.
HELPERS = {
    "gen_sfx.sh": "makes one sound from a recipe; the audio generators run it",
    "speak.sh": "speaks one line; the audio generators run it",
    "level_screenshots.sh": "renders docs/ pictures through a built game, not content",
    "forms_screenshots.sh": "renders docs/ pictures of the forms through a built game, not content",
    "forms_content.py": "the forms' part of the gameplay content; make_gameplay.py imports it",
    "challenges_content.py": "the places only one form gets past; make_gameplay.py imports it",
    "level_files.py": "reads and checks the level files and builds the level templates; make_gameplay.py imports it",
    "place_ground.py": "reads the height of a place's ground from its model; the level builder and the fairness "
                       "tool import it",
    "level_fairness.py": "checks the level files' fairness rules (its own CTest test, levels.fairness)",
    "level_pictures.py": "renders each level's picture at its start for docs/levels.md through a built game, not "
                         "content",
    "level_maps.py": "draws the levels' top-down maps for docs/levels.md from the level files, not content",
    "level_report.py": "plays every level with the bot and writes the table of docs/levels.md, not content",
    "challenge_screenshots.sh": "renders docs/ pictures of those places through a built game, not content",
    "places_screenshots.sh": "renders docs/ pictures of the four places and the season cards' pictures through a built "
                             "game, not content",
    "menu_screenshots.sh": "renders docs/ pictures of the menu through a built game, not content",
    "place_traffic.py": "the traffic's routes on each place's roads and their check; combat_content.py imports it",
    "actions_table.py": "reads the action table (content/tables/actions.json) for the scenes' buttons; the gameplay scene's helpers import it",
    "combat_content.py": "the fight's part of the gameplay scene; make_gameplay.py imports it",
    "scene_parts.py": "the object, component, primitive and UI builders and the JSON and PNG writers the scene "
                      "generators share",
    "vehicles_content.py": "the vehicles' part of the gameplay content; make_gameplay.py imports it",
    "vehicle_models.py": "the vehicles' glTF models as scene parts with their behaviours; make_gameplay.py and "
                         "combat_content.py import it",
    "character_screenshots.sh": "renders docs/ pictures of the character models through a built game, not content",
    "vehicle_screenshots.sh": "renders docs/ pictures of the follow camera's views through a built game, not content",
}


def run(root, name):
    command, needs = GENERATORS[name]
    missing = [p for p in needs if shutil.which(p) is None]
    if missing:
        print("%s: skipped, needs %s (not installed)" % (name, ", ".join(missing)))
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="formshift-gen-") as out:
        env = dict(os.environ, FORMSHIFT_OUT=out)
        done = subprocess.run(command, cwd=root, env=env, capture_output=True, text=True)
        if done.returncode != 0:
            print("%s: failed with status %d\n%s%s" % (name, done.returncode, done.stdout, done.stderr))
            return 1
        written = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs)
        if not written:
            print("%s: wrote nothing under FORMSHIFT_OUT" % name)
            return 1
        for rel in written:
            committed = os.path.join(root, rel)
            if not os.path.isfile(committed):
                print("%s: writes %s, which is not committed; run tools/%s and commit its output" % (name, rel, name))
                return 1
            if not filecmp.cmp(os.path.join(out, rel), committed, shallow=False):
                print("%s: %s differs from the committed file (edited by hand, or the generator changed "
                      "without a re-run); run tools/%s and commit its output" % (name, rel, name))
                return 1
        print("%s: %d files match the committed content" % (name, len(written)))
        return 0


def every_tool_known(root):
    unknown = sorted(f for f in os.listdir(os.path.join(root, "tools"))
                     if f.endswith((".py", ".sh")) and f not in GENERATORS and f not in HELPERS)
    for f in unknown:
        print("tools/%s: neither a generator nor a helper of tests/tools/check_generators.py; "
              "add it to GENERATORS (it then runs in CTest) or to HELPERS with the reason" % f)
    gone = sorted(f for f in list(GENERATORS) + list(HELPERS) if not os.path.isfile(os.path.join(root, "tools", f)))
    for f in gone:
        print("tools/%s: listed in tests/tools/check_generators.py but not in tools/" % f)
    return 1 if unknown or gone else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--every-tool-known", action="store_true")
    parser.add_argument("name", nargs="?")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.list:
        print(";".join(GENERATORS))
        return 0
    if args.every_tool_known:
        return every_tool_known(root)
    if args.name not in GENERATORS:
        print("unknown generator %r; one of: %s" % (args.name, ", ".join(GENERATORS)))
        return 2
    return run(root, args.name)


if __name__ == "__main__":
    sys.exit(main())
