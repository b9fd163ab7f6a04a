#!/usr/bin/env python3
"""Plays every level with the level bot and writes its table in docs/levels.md.

    python3 tools/level_report.py BUILD_DIR [--levels 1-40] [--jobs 6] [--check]

Each level is played headless from the mission's start (tests/level/e2e_bot.txt, `--fixed-dt
0.02 --seed 1`: game time, the same on any machine), several at once. The bot's last line,
"LevelAutopilot: level N won in T s of C s (P%), H hit points left, K kills, forms F", becomes
the level's row; a level outside the band (a quarter to two thirds of its clock) says so in
its row, for its file to be mended. With --check nothing is written: the tool exits 1 when a
level is lost or outside the band.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

import level_files

ROOT = level_files.ROOT
DOC = os.path.join(ROOT, "docs", "levels.md")
LINE = re.compile(r"LevelAutopilot: level (\d+) (won|lost[^ ]*(?: \([^)]*\))?) in ([\d.]+) s of (\d+) s \((\d+)%\), "
                  r"(-?\d+) hit points left, (\d+) kills, forms ?(.*)")
HEADER = ("| level | district | goal | result | time against the clock | hit points left | kills | forms used |\n"
          "|---|---|---|---|---|---|---|---|\n")
LOW, HIGH = 25, 67


def play(app, level, data_root):
    env = dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.join(ROOT, "tests", "lsan.supp"))
    cmd = [app, "--headless", "--scene", "gameplay", "--set", "selectedlevel=int:%d" % level, "--fixed-dt", "0.02",
           "--seed", "1", "--content", os.path.join(ROOT, "content"), "--data-dir",
           os.path.join(data_root, "level%02d" % level), "--script", os.path.join(ROOT, "tests", "level", "e2e_bot.txt")]
    run = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=900)
    for line in reversed((run.stdout + run.stderr).splitlines()):
        m = LINE.search(line)
        if m:
            return m
    return None


def row(level, data, m):
    goal = data["goal"]
    goal_text = "%d coins" % goal["count"] if goal["kind"] == "coins" else "%d targets" % goal["count"]
    if m is None:
        return "| %d | %s | %s | no report | | | | |\n" % (level, data["district"], goal_text), "no report"
    outcome, t, clock, pct, hp, kills, forms = m.group(2), m.group(3), m.group(4), int(m.group(5)), m.group(6), \
        m.group(7), m.group(8).strip()
    result = outcome
    fault = None
    if outcome != "won":
        fault = outcome
    elif pct < LOW:
        result, fault = "won, too quickly (mend the file)", "under a quarter of the clock"
    elif pct > HIGH:
        result, fault = "won, too slowly (mend the file)", "over two thirds of the clock"
    line = "| %d | %s | %s | %s | %s s of %s s (%d%%) | %s | %s | %s |\n" % (
        level, data["district"], goal_text, result, t, clock, pct, hp, kills, forms)
    return line, fault


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the build folder holding app/formshift")
    parser.add_argument("--levels", default="1-%d" % level_files.LEVELS)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--check", action="store_true", help="write nothing; exit 1 on a lost or out-of-band level")
    args = parser.parse_args()
    app = os.path.join(os.path.abspath(args.build), "app", "formshift")
    levels = level_files.numbers(args.levels)
    files = {l: level_files.read(level_files.path_of(l), l) for l in levels}
    with tempfile.TemporaryDirectory() as data_root, \
            concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = dict(zip(levels, pool.map(lambda l: play(app, l, data_root), levels)))
    rows, faults = {}, []
    for l in levels:
        rows[l], fault = row(l, files[l], runs[l])
        if fault:
            faults.append("level %d: %s" % (l, fault))
        sys.stdout.write(rows[l])
    for f in faults:
        print(f)
    if args.check:
        return 1 if faults else 0
    with open(DOC, encoding="utf-8") as f:
        doc = f.read()
    start = doc.index(HEADER) + len(HEADER)
    end = start
    old = {}
    while end < len(doc) and doc.startswith("| ", end):
        nl = doc.index("\n", end) + 1
        old[int(doc[end:nl].split("|")[1])] = doc[end:nl]
        end = nl
    old.update(rows)
    doc = doc[:start] + "".join(old[l] for l in sorted(old)) + doc[end:]
    with open(DOC, "w", encoding="utf-8") as f:
        f.write(doc)
    print("wrote %d rows of %s" % (len(rows), os.path.relpath(DOC, ROOT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
