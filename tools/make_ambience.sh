#!/usr/bin/env bash
# Makes the places' ambience loops with sox into content/audio/ambience/ (mono, 22050 Hz,
# 16-bit): each a bed of noise that loops without a seam, with the place's own calls mixed in
# at fixed times, and the thunder clap the storm's lightning plays.
#
#   tools/make_ambience.sh
#
# downtown   traffic rumble, two car horns
# harbour    waves on the quay, gulls, a ship's horn
# skyline    the night's hum, a distant siren
# wildlands  rain, wind, a far roll of thunder
# thunder    one clap and its roll (the lightning's clip)
# Each is normalised to the game's one loudness (tests/audio/ShippedSoundsTest.cpp).
# FORMSHIFT_OUT=DIR (an absolute path) writes DIR/content/audio/ambience/ instead (the generator check).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sox >/dev/null || { echo "make_ambience: sox is not installed (apt-get install sox)" >&2; exit 1; }
out=${FORMSHIFT_OUT:-.}/content/audio/ambience
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
LEN=12

part() { # part NAME SOX-ARGS...: one layer, LEN seconds (padded), -R: the same on every run
    local name=$1; shift
    # shellcheck disable=SC2068
    sox -R -V1 -n -r 22050 -c 1 -b 16 "$tmp/$name.wav" $@
    sox -R -V1 "$tmp/$name.wav" "$tmp/$name.pad.wav" pad 0 "$LEN" trim 0 "$LEN"
}
at() { # at NAME SECONDS SOX-ARGS...: a call starting SECONDS into the loop
    local name=$1 when=$2; shift 2
    # shellcheck disable=SC2068
    sox -R -V1 -n -r 22050 -c 1 -b 16 "$tmp/$name.wav" $@
    sox -R -V1 "$tmp/$name.wav" "$tmp/$name.pad.wav" pad "$when" "$LEN" trim 0 "$LEN"
}
mix() { # mix OUT LAYERS...: the layers summed, the ends faded a little so the loop joins
    local name=$1; shift
    local files=()
    for l in "$@"; do files+=("$tmp/$l.pad.wav"); done
    if ((${#files[@]} > 1)); then sox -R -V1 -m "${files[@]}" "$tmp/$name.mix.wav"; else cp "${files[0]}" "$tmp/$name.mix.wav"; fi
    sox -R -V1 "$tmp/$name.mix.wav" -r 22050 -c 1 -b 16 "$out/$name.wav" fade 0.3 "$LEN" 0.3 norm -12
    echo "$out/$name.wav ($(soxi -D "$out/$name.wav") s)"
}

part traffic synth $LEN brownnoise lowpass 500 tremolo 0.2 30 gain -6
part hiss synth $LEN pinknoise highpass 1500 lowpass 4000 gain -26
at horn1 2.5 synth 0.45 square 415 square 440 lowpass 1800 fade 0.02 0.45 0.1 gain -20
at horn2 8.2 synth 0.25 square 370 : synth 0.4 square 370 lowpass 1500 fade 0.02 0.4 0.1 gain -22
mix downtown traffic hiss horn1 horn2

part waves synth $LEN pinknoise lowpass 450 tremolo 0.16 70 gain -6
at gull1 1.2 synth 0.3 sine 1900-1300 : synth 0.25 sine 1800-1250 : synth 0.35 sine 1700-1150 tremolo 18 40 gain -18
at gull2 6.8 synth 0.28 sine 2000-1400 : synth 0.3 sine 1850-1300 tremolo 20 40 gain -20
at shiphorn 3.5 synth 2.2 sawtooth 92 sawtooth 93 lowpass 350 fade 0.3 2.2 0.8 reverb 50 gain -6
mix harbour waves gull1 gull2 shiphorn

part hum synth $LEN sine 60 sine 120 lowpass 300 gain -16
part city synth $LEN brownnoise lowpass 250 gain -12
at siren 4 synth 1.2 sine 650-950 : synth 1.2 sine 950-650 : synth 1.2 sine 650-950 : synth 1.2 sine 950-650 lowpass 1500 reverb 70 gain -24
mix skyline hum city siren

part rain synth $LEN whitenoise highpass 500 lowpass 5000 gain -10
part wind synth $LEN pinknoise bandpass 350 250 tremolo 0.15 80 gain -6
at roll 6 synth 3.5 brownnoise lowpass 180 fade 0.6 3.5 2.6 gain -4
mix wildlands rain wind roll

LEN=3
at clap 0 synth 0.15 whitenoise lowpass 3000 : synth 2.6 brownnoise lowpass 260 fade 0 2.6 2.3 reverb 60 gain -2
mix thunder clap
