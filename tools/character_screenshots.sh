#!/usr/bin/env bash
# Renders the characters' pictures in docs/: the line-up of every character model (the
# "characters" scene, some of them running) and the animal form, the toy form and an enemy
# soldier in level 9.
#
#   tools/character_screenshots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
app=$1/app/formshift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$app" --offscreen --fixed-dt 0.02 --content content --data-dir "$work/data" "$@"
}
{
  echo "frames 2"
  for who in Dog Tiger Horse Soldier Chicken; do echo "call /Lineup/$who AnimationController playState run"; done
  echo "call /Lineup/CombatRobot AnimationController playState shoot"
  echo "wait 0.55"
  echo "screenshot docs/characters-lineup.png"
  echo "quit 0"
} > "$work/lineup.txt"
run --scene characters --width 1600 --height 560 --script "$work/lineup.txt"
key() { printf 'key %s down\nframes 1\nkey %s up\n' "$1" "$1"; }
{
  echo "frames 2"
  echo "call /LevelManager levelmanager StartGamePlay"
  echo "frames 1"
  echo "press /GameCanvas/MissionPanel/StartButton"
  echo "wait 1"
  key 1; echo "wait 5.2"
  echo "axis Vertical 1"; echo "wait 0.8"; echo "screenshot docs/characters-animal.png"; echo "axis Vertical 0"
  key R; echo "wait 5.1"
  key 3; echo "wait 5.1"
  echo "axis Vertical 1"; echo "wait 0.6"; echo "screenshot docs/characters-toy.png"; echo "axis Vertical 0"
  echo "quit 0"
} > "$work/level.txt"
run --scene gameplay --set selectedlevel=int:9 --width 960 --height 540 --script "$work/level.txt"
ls -l docs/characters-*.png
