#!/usr/bin/env bash
# Regenerates the base sounds the model and animation demos play from content/audio/ (the
# hit and the step recipes, and the demo's spoken line). The game's own sounds come from
# tools/sfx/make_sfx.py; gen_sfx.sh keeps every recipe for a sound of your own.
set -euo pipefail
cd "$(dirname "$0")/.."
for r in hit step; do tools/gen_sfx.sh "$r" "$r"; done
tools/speak.sh "Formshift. Transformation complete." demo_voice.wav en-us 150
