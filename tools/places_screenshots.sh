#!/usr/bin/env bash
# Renders the four places from their fixed viewpoints (tools/places.py VIEWS) through a built
# game: docs/places-<place>.png for the README (1280 x 720) and the menu's season cards'
# pictures content/textures/menus/season<N>.png (472 x 200, cut from the same views).
#
#   tools/places_screenshots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
app=$1/app/formshift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { # run WIDTH HEIGHT SCRIPT
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      "$app" --offscreen --scene places --fixed-dt 0.02 --width "$1" --height "$2" \
      --content content --data-dir "$work/data" --script "$3"
}
n=0
: > "$work/big.txt"
: > "$work/small.txt"
for place in downtown harbour skyline wildlands; do
    n=$((n + 1))
    for f in big small; do
        { echo "set-active /View_$place true"; echo "frames 5"; } >> "$work/$f.txt"
    done
    echo "screenshot docs/places-$place.png" >> "$work/big.txt"
    echo "screenshot content/textures/menus/season$n.png" >> "$work/small.txt"
    for f in big small; do echo "set-active /View_$place false" >> "$work/$f.txt"; done
done
echo "quit 0" | tee -a "$work/big.txt" >> "$work/small.txt"
run 1280 720 "$work/big.txt"
run 472 200 "$work/small.txt"
ls -l docs/places-*.png content/textures/menus/season*.png
