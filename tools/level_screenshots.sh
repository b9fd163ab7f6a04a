#!/usr/bin/env bash
# Renders the level's screenshots in docs/ (the intro's hand-over, the mission panel and the
# success panel of level 1) by playing tests/level/e2e_level1.txt offscreen.
#
#   tools/level_screenshots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
app=$1/app/formshift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -e "s#^wait 6\$#wait 6\nscreenshot docs/level-mission-panel.png#" \
    -e "s#^expect-store unlockedlevels 2\$#expect-store unlockedlevels 2\nscreenshot docs/level-success-panel.png\nquit 0#" \
    tests/level/e2e_level1.txt > "$work/shots.txt"
sed -i "s#^expect-active /Story/StoryCanvas/SkipPanel true\$#wait 2\nscreenshot docs/level-intro-handover.png#" "$work/shots.txt"
rm -f docs/level-intro-handover.png docs/level-mission-panel.png docs/level-success-panel.png
status=0
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$app" --offscreen --scene gameplay --set selectedlevel=int:1 --fixed-dt 0.02 \
  --content content --data-dir "$work/data" --script "$work/shots.txt" || status=$?
# The pictures are what counts here; a failing script or app is reported all the same.
ls -l docs/level-intro-handover.png docs/level-mission-panel.png docs/level-success-panel.png
[[ $status -eq 0 ]] || echo "level_screenshots: formshift exited with status $status" >&2
