#!/usr/bin/env bash
# Speaks the bonus race's two hit cries into content/audio/ (lg_hit1.wav, lg_hit2.wav): the
# voices tools/sfx/make_sfx.py lays over a thud for race_cry_1.wav and race_cry_2.wav. The
# race's other sounds are the effects set's race_*.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/speak.sh "Aaah!" lg_hit1.wav en-us+f3 140 80
tools/speak.sh "Oof! Argh!" lg_hit2.wav en-us 150 30
