#!/usr/bin/env bash
# Renders the screenshots of the places only one form gets past (docs/place-*.png): level 9
# is played offscreen from a start moved in front of each place (in a copy of the content),
# first as the robot that the place refuses, then as the form it lets through.
#
#   tools/challenge_screenshots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
app=$1/app/formshift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key() { printf 'key %s down\nframes 1\nkey %s up\n' "$1" "$1"; }

# shoot PLACE DISTANCE SCRIPT-LINES...: start DISTANCE m in front of PLACE, facing it.
shoot() {
  local place=$1 back=$2
  shift 2
  rm -rf "$work/content"
  cp -r content "$work/content"
  python3 - "$work/content" "$place" "$back" <<'PY'
import json, math, sys
root, place, back = sys.argv[1], sys.argv[2], float(sys.argv[3])
level = json.load(open(root + "/templates/levels/level09.json"))["template"]
spot = [c for c in level["children"] if c["name"] == "Challenges"][0]
gate = [c for c in spot["children"] if c["name"] == place][0]
yaw = gate["rotation"][1]
x, _, z = gate["position"]
path = root + "/scenes/gameplay.json"
scene = json.load(open(path))
for o in scene["objects"]:
    for m in o.get("children", []) if o["name"] == "StartMarkers" else []:
        if m["name"] == "Start09":
            m["position"] = [x - back * math.sin(math.radians(yaw)), 0, z - back * math.cos(math.radians(yaw))]
            m["rotation"] = [0, yaw, 0]
json.dump(scene, open(path, "w"))
PY
  {
    echo "frames 2"
    echo "call /LevelManager levelmanager StartGamePlay"
    echo "frames 1"
    echo "press /GameCanvas/MissionPanel/StartButton"
    echo "set-active /Level09/Opponents false"
    echo "set-active /Traffic false"
    printf '%s\n' "$@"
    echo "quit 0"
  } > "$work/shots.txt"
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$app" --offscreen --scene gameplay --set selectedlevel=int:9 --fixed-dt 0.02 --width 960 --height 540 \
    --content "$work/content" --data-dir "$work/data" --script "$work/shots.txt"
}

# The robot walks up to the barricade and is told that only the tank smashes it; the tank does.
shoot Barricade01 12 "axis Vertical 1" "wait 1.2" "axis Vertical 0" "wait 0.3" "screenshot docs/place-barricade.png" \
  "$(key 4)" "wait 5.1" "axis Vertical 1" "wait 2.2" "axis Vertical 0" "wait 0.2" \
  "screenshot docs/place-barricade-smashed.png"
# The toy goes in through the shed's vent.
shoot Vent03 11 "$(key 3)" "wait 5.1" "axis Vertical 1" "wait 1.0" "axis Vertical 0" "screenshot docs/place-vent.png"
# The flying car crosses the river to the coins on the far bank.
shoot River02 18 "$(key 2)" "wait 4.1" "$(key F)" "wait 0.3" "axis Vertical 1" "wait 1.4" \
  "screenshot docs/place-river.png"
ls -l docs/place-*.png
