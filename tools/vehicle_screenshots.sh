#!/usr/bin/env bash
# Renders the follow camera's views in docs/ (chase, hood, wheel and top) while the car of
# level 3 drives up the main road, and level 1's switch zone with the preview of the car it
# hands out, then the car driving on, played offscreen through the automation console.
#
#   tools/vehicle_screenshots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
app=$1/app/formshift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/shots.txt" <<'SCRIPT'
store-set unlockedlevels int 3
wait 30
press /Story/StoryCanvas/SkipPanel/SkipButton
wait 6
press /GameCanvas/MissionPanel/StartButton
frames 2
axis Vertical 1
wait 1.0
screenshot docs/vehicle-view-chase.png
axis Vertical 0
call * CarCamera ChangeCamera
wait 0.6
screenshot docs/vehicle-view-hood.png
call * CarCamera ChangeCamera
wait 0.6
screenshot docs/vehicle-view-wheel.png
call * CarCamera ChangeCamera
wait 1.0
screenshot docs/vehicle-view-top.png
quit 0
SCRIPT
status=0
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$app" --offscreen --scene gameplay --set selectedlevel=int:3 --fixed-dt 0.02 \
  --content content --data-dir "$work/data" --script "$work/shots.txt" || status=$?
cat > "$work/zone.txt" <<'SCRIPT'
frames 2
call /LevelManager levelmanager delaystartup
wait 0.5
press /GameCanvas/MissionPanel/StartButton
frames 2
# The picture is of the zone: the soldier's hit flashes would tint it.
set-active /Level01/Opponents false
axis Vertical 0.45
wait 2.6
axis Vertical 0
wait 0.4
screenshot docs/vehicle-switch-zone.png
axis Vertical 1
wait 1.2
screenshot docs/vehicle-switched.png
quit 0
SCRIPT
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$app" --offscreen --scene gameplay --set selectedlevel=int:1 --fixed-dt 0.02 \
  --content content --data-dir "$work/data1" --script "$work/zone.txt" || status=$?
ls -l docs/vehicle-view-*.png docs/vehicle-switch*.png
[[ $status -eq 0 ]] || echo "vehicle_screenshots: formshift exited with status $status" >&2
