#!/usr/bin/env bash
# Renders the menu's screenshots in docs/ (the consent notice, the main panel, the shop, the
# level selection's seasons and grid, the settings) by playing the menu offscreen.
#
#   tools/menu_screenshots.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
app=$1/app/formshift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/shots.txt" <<'SCRIPT'
frames 3
screenshot docs/menu-consent.png
press /Canvas/PrivacyPolicy/Card/AcceptButton
wait 5.2
expect-scene mainmenu
store-set Cash int 12500
store-set unlockedlevels int 14
wait 2.5
screenshot docs/menu-main.png
press /MenuCanvas/MainPanel/PlayButton
frames 2
call /MenuCanvas/ShopPanel gunselection right
call /MenuCanvas/ShopPanel gunselection right
wait 1.5
screenshot docs/menu-shop.png
press /MenuCanvas/ShopPanel/SelectButton
frames 1
press /MenuCanvas/ModePanel/CampaignButton
wait 0.5
screenshot docs/menu-seasons.png
press /MenuCanvas/LevelPanel/SeasonSelection/Season2
wait 0.4
screenshot docs/menu-levels.png
key Escape down
frames 1
key Escape up
frames 1
key Escape down
frames 1
key Escape up
wait 0.2
call /MenuCanvas/SettingsPanel/Dialog ActiveToggle SetActive true
call /MenuCanvas/SettingsPanel/Dialog/Card/MusicSlider/Slider UiSlider setValue 0.6
frames 2
screenshot docs/menu-settings.png
quit 0
SCRIPT
status=0
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$app" --offscreen --fixed-dt 0.02 --content content --data-dir "$work/data" --script "$work/shots.txt" || status=$?
ls -l docs/menu-*.png
[[ $status -eq 0 ]] || echo "menu_screenshots: formshift exited with status $status" >&2
