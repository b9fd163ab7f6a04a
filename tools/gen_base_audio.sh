#!/usr/bin/env bash
# Regenerates the engine's base sound set in content/audio/ (one effect per named recipe
# and the demo's spoken line). The game's own sounds are made with the same two tools.
set -euo pipefail
cd "$(dirname "$0")/.."
for r in $(tools/gen_sfx.sh --list); do tools/gen_sfx.sh "$r" "$r"; done
tools/speak.sh "Formshift. Transformation complete." demo_voice.wav en-us 150
