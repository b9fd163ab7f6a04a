#!/usr/bin/env bash
# Makes the bonus race's named sounds in content/audio/ (lg_*.wav): two shots, two hit
# cries, the win jingle, the doll's song, its search sound and the start music. The click
# and "collect_cube" use the base set's click.wav and collect.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
sfx=tools/gen_sfx.sh
$sfx lg_fire1 "sox: synth 0.35 whitenoise fade 0 0.35 0.3 lowpass 2500 reverb 30 gain -2"
$sfx lg_fire2 "sox: synth 0.3 brownnoise synth 0.3 whitenoise mix fade 0 0.3 0.28 lowpass 1800 reverb 50 gain 0"
tools/speak.sh "Aaah!" lg_hit1.wav en-us+f3 140 80
tools/speak.sh "Oof! Argh!" lg_hit2.wav en-us 150 30
$sfx lg_win "sox: synth 0.12 square 523 : synth 0.12 square 659 : synth 0.12 square 784 : synth 0.5 square 1047 fade 0 0.5 0.4 gain -14"
# The doll's song: a sing-song phrase of about 4.5 s at pitch 1; the doll plays it faster.
$sfx lg_enem "sox: synth 0.5 sine 660 : synth 0.5 sine 660 : synth 0.35 sine 784 : synth 0.35 sine 660 : synth 0.5 sine 587 : synth 0.5 sine 523 : synth 0.35 sine 587 : synth 0.35 sine 660 : synth 0.6 sine 523 fade 0 0.6 0.3 gain -8"
$sfx lg_search "sox: synth 2.6 sine 500-900 sine 505-905 tremolo 6 80 fade 0.1 2.6 0.4 gain -12"
$sfx lg_start "sox: synth 0.3 triangle 392 : synth 0.3 triangle 523 : synth 0.3 triangle 659 : synth 0.6 triangle 523 : synth 0.3 triangle 440 : synth 0.3 triangle 587 : synth 0.3 triangle 698 : synth 0.6 triangle 587 : synth 0.3 triangle 392 : synth 0.3 triangle 523 : synth 0.3 triangle 659 : synth 0.9 triangle 784 fade 0 0.9 0.6 gain -10"
