#!/usr/bin/env bash
# Renders the forms' screenshots in docs/ (a rig mid-transformation and each of the seven
# forms) by playing level 9 offscreen and transforming through the panels' keys.
#
#   tools/forms_screenshots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
app=$1/app/formshift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key() { printf 'key %s down\nframes 1\nkey %s up\n' "$1" "$1"; }
{
  echo "frames 2"
  echo "call /LevelManager levelmanager StartGamePlay"
  echo "frames 1"
  echo "press /GameCanvas/MissionPanel/StartButton"
  echo "wait 3.5"
  echo "screenshot docs/forms-robot.png"
  key 1; echo "wait 1.4"; echo "screenshot docs/forms-rig-animal.png"
  echo "wait 3.7"; echo "screenshot docs/forms-animal.png"
  key R; echo "wait 5.1"
  key 2; echo "wait 2.4"; echo "screenshot docs/forms-rig-car.png"
  echo "wait 1.7"; echo "screenshot docs/forms-car.png"
  key F; echo "wait 0.5"; echo "screenshot docs/forms-flyingcar.png"
  key F; echo "frames 2"; key R; echo "wait 4.1"
  key 3; echo "wait 5.1"; echo "screenshot docs/forms-toy.png"
  key R; echo "wait 5.1"
  key 4; echo "wait 5.1"; echo "screenshot docs/forms-tank.png"
  key R; echo "wait 5.1"
  key 5; echo "wait 2.1"; echo "screenshot docs/forms-rickshaw.png"
  echo "quit 0"
} > "$work/shots.txt"
status=0
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$app" --offscreen --scene gameplay --set selectedlevel=int:9 --fixed-dt 0.02 --width 960 --height 540 \
  --content content --data-dir "$work/data" --script "$work/shots.txt" || status=$?
ls -l docs/forms-*.png
[[ $status -eq 0 ]] || echo "forms_screenshots: formshift exited with status $status" >&2
