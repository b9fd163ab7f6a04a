#!/usr/bin/env python3
"""Renders each level as the player sees it when play starts: the level is loaded offscreen,
its mission panel closed with START, and the frame a moment later (the form on its start
marker, its camera looking along the level's route) is written to docs/levels/shotNN.png,
shown beside the level's map in docs/levels.md (the picture line is added under the map
line of a section that has none). Small PNGs: 640 x 360, their colours cut by pngquant.

    tools/level_pictures.py BUILD_DIR [LEVEL ...]     (default: all 40)

BUILD_DIR is a built tree (build/asan or build/dev): its app/formshift renders.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LEVELS = 40
SIZE = (640, 360)
SCRIPT = """expect-scene gameplay
frames 2
call /LevelManager levelmanager StartGamePlay
frames 2
press /GameCanvas/MissionPanel/StartButton
wait 1.5
screenshot {out}
quit 0
"""


def shot(level):
    return os.path.join("docs", "levels", "shot%02d.png" % level)


def render(app, level, work):
    out = os.path.join(ROOT, shot(level))
    script = os.path.join(work, "level%02d.txt" % level)
    with open(script, "w") as f:
        f.write(SCRIPT.format(out=out))
    env = dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               LSAN_OPTIONS="suppressions=%s:print_suppressions=0" % os.path.join(ROOT, "tests", "lsan.supp"))
    cmd = [app, "--offscreen", "--scene", "gameplay", "--set", "selectedlevel=int:%d" % level, "--fixed-dt", "0.02",
           "--seed", "1", "--width", str(SIZE[0]), "--height", str(SIZE[1]), "--content", os.path.join(ROOT, "content"),
           "--data-dir", os.path.join(work, "data%02d" % level), "--script", script]
    run = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=280)
    if run.returncode != 0 or not os.path.exists(out):
        return "level %d: formshift exited with %d: %s" % (level, run.returncode, run.stderr.strip()[-400:])
    if shutil.which("pngquant"):
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "55-85", "--speed", "1",
                        "--output", out, out], check=False)
    return None


def add_picture_lines(levels):
    """Puts the picture line under the map line of each level's section of docs/levels.md
    (once; the rest of the section is left as it is)."""
    path = os.path.join(ROOT, "docs", "levels.md")
    with open(path) as f:
        lines = f.read().split("\n")
    out = []
    for k, line in enumerate(lines):
        out.append(line)
        m = re.fullmatch(r"!\[Level (\d+)\]\(levels/map(\d\d)\.png\)", line.strip())
        if not m or int(m.group(1)) not in levels:
            continue
        level = int(m.group(1))
        picture = "![Level %d at its start](levels/shot%02d.png)" % (level, level)
        if k + 1 < len(lines) and lines[k + 1].strip() == picture:
            continue
        if os.path.exists(os.path.join(ROOT, shot(level))):
            out.append(picture)
    with open(path, "w") as f:
        f.write("\n".join(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("levels", nargs="*", type=int)
    args = parser.parse_args()
    app = os.path.join(os.path.abspath(args.build), "app", "formshift")
    if not os.access(app, os.X_OK):
        sys.exit("level_pictures: no game at %s (build it first)" % app)
    levels = args.levels or list(range(1, LEVELS + 1))
    bad = [l for l in levels if not 1 <= l <= LEVELS]
    if bad:
        sys.exit("level_pictures: no level %s (1 to %d)" % (bad[0], LEVELS))
    os.makedirs(os.path.join(ROOT, "docs", "levels"), exist_ok=True)
    failed = []
    with tempfile.TemporaryDirectory(prefix="formshift-shots-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            for level, error in zip(levels, pool.map(lambda l: render(app, l, work), levels)):
                if error:
                    failed.append(error)
                else:
                    print("%s: %d bytes" % (shot(level), os.path.getsize(os.path.join(ROOT, shot(level)))))
    add_picture_lines(set(levels))
    for e in failed:
        print(e, file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
