#!/usr/bin/env bash
# Makes a sound effect with sox into content/audio/NAME.wav (mono, 22050 Hz, 16-bit).
#
#   tools/gen_sfx.sh NAME RECIPE [PITCH]
#   tools/gen_sfx.sh NAME "sox: <sox synth arguments and effects>"
#
# RECIPE is one of the named recipes below (tools/gen_sfx.sh --list shows them) or "sox:"
# followed by what goes after `sox -n out.wav`, for a sound of your own, e.g.
#   tools/gen_sfx.sh ding "sox: synth 0.4 sine 1320 fade 0 0.4 0.35 gain -6"
# PITCH (optional, in cents) shifts a named recipe up or down: 300 is three semitones up.
# The file is written where the game finds it; commit it, the game does not run sox.
# FORMSHIFT_OUT=DIR (an absolute path) writes DIR/content/audio/ instead (the generator check).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit "${1:-1}"; }

recipe_args() {
    case "$1" in
    click)     echo "synth 0.04 square 1800 fade 0 0.04 0.03 gain -12" ;;
    tick)      echo "synth 0.02 sine 2400 fade 0 0.02 0.015 gain -10" ;;
    beep)      echo "synth 0.18 sine 880 fade 0.005 0.18 0.05 gain -8" ;;
    error)     echo "synth 0.3 square 160 square 170 fade 0 0.3 0.1 gain -14" ;;
    coin)      echo "synth 0.08 square 988 : synth 0.25 square 1319 fade 0 0.25 0.2 gain -16" ;;
    collect)   echo "synth 0.15 sine 1200 sine 1800 fade 0 0.15 0.12 gain -8" ;;
    powerup)   echo "synth 0.5 sine 300-1200 fade 0 0.5 0.1 tremolo 12 60 gain -8" ;;
    jump)      echo "synth 0.2 square 220-660 fade 0 0.2 0.08 gain -16" ;;
    hit)       echo "synth 0.15 brownnoise fade 0 0.15 0.12 lowpass 1200 gain -2" ;;
    shot)      echo "synth 0.22 whitenoise fade 0 0.22 0.2 lowpass 3000 gain -4" ;;
    laser)     echo "synth 0.25 sawtooth 1600-300 fade 0 0.25 0.1 gain -14" ;;
    explosion) echo "synth 1.2 brownnoise fade 0 1.2 1.1 lowpass 600 reverb 40 gain -1" ;;
    whoosh)    echo "synth 0.6 pinknoise fade 0.2 0.6 0.35 bandpass 900 400 gain 2" ;;
    transform) echo "synth 0.9 sawtooth 120-900 sine 240-1800 fade 0.05 0.9 0.3 phaser 0.8 0.74 3 0.4 0.5 -t gain -12" ;;
    reload)    echo "synth 0.05 square 600 : synth 0.08 brownnoise : synth 0.06 square 900 fade 0 0.06 0.05 gain -10" ;;
    step)      echo "synth 0.07 brownnoise fade 0 0.07 0.06 lowpass 400 gain -4" ;;
    horn)      echo "synth 0.7 square 415 square 440 gain -14 fade 0.02 0.7 0.1 lowpass 1800" ;;
    engine)    echo "synth 1.0 sawtooth 55 sawtooth 56.5 tremolo 18 40 lowpass 500 gain -8" ;;
    alarm)     echo "synth 0.25 square 900 : synth 0.25 square 700 gain -16" ;;
    tada)      echo "synth 0.15 sine 523 : synth 0.15 sine 659 : synth 0.4 sine 784 fade 0 0.4 0.3 gain -8" ;;
    fail)      echo "synth 0.25 triangle 392 : synth 0.25 triangle 330 : synth 0.6 triangle 262 fade 0 0.6 0.5 gain -6" ;;
    *) return 1 ;;
    esac
}
RECIPES="click tick beep error coin collect powerup jump hit shot laser explosion whoosh transform reload step horn engine alarm tada fail"

[[ "${1:-}" == "--list" ]] && { echo "$RECIPES" | tr ' ' '\n'; exit 0; }
[[ "${1:-}" == "-h" || "${1:-}" == "--help" ]] && usage 0
[[ $# -ge 2 ]] || usage
name=$1
recipe=$2
pitch=${3:-0}
[[ "$name" =~ ^[A-Za-z0-9_.-]+$ ]] || { echo "gen_sfx: NAME may hold letters, digits, _ . - only" >&2; exit 1; }
[[ "$pitch" =~ ^-?[0-9]+$ ]] || { echo "gen_sfx: PITCH is a whole number of cents" >&2; exit 1; }
command -v sox >/dev/null || { echo "gen_sfx: sox is not installed (apt-get install sox)" >&2; exit 1; }

if [[ "$recipe" == sox:* ]]; then
    args=${recipe#sox:}
else
    args=$(recipe_args "$recipe") || { echo "gen_sfx: unknown recipe '$recipe' (one of: $RECIPES)" >&2; exit 1; }
fi
[[ "$pitch" != 0 ]] && args="$args pitch $pitch"

out=${FORMSHIFT_OUT:-.}/content/audio/$name.wav
mkdir -p "$(dirname "$out")"
tmp=$(mktemp --suffix=.wav)
trap 'rm -f "$tmp"' EXIT
# Parts joined with ":" are sox effect chains played one after the other. -R seeds the noise
# generators the same on every run, so a recipe always makes the same file.
# shellcheck disable=SC2086
sox -R -n -r 22050 -c 1 -b 16 "$tmp" $args
sox -R "$tmp" -r 22050 -c 1 -b 16 "$out" norm -3
echo "$out ($(soxi -D "$out") s)"
