#!/usr/bin/env bash
# Speaks a line with espeak-ng into a WAV file (mono, 22050 Hz, 16-bit).
#
#   tools/speak.sh "TEXT" OUT.wav [VOICE] [WORDS_PER_MINUTE] [PITCH 0-99]
#
# OUT without a folder goes to content/audio/ (under FORMSHIFT_OUT when set). VOICE is an espeak-ng voice ("en-us",
# "en-gb", "en-us+f3" for a female variant; `espeak-ng --voices` lists them).
# Commit the file: the game plays it and does not run espeak-ng.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -ge 2 ]] || { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 1; }
text=$1
out=$2
voice=${3:-en-us}
wpm=${4:-160}
pitch=${5:-50}
[[ "$out" == */* ]] || out=${FORMSHIFT_OUT:-.}/content/audio/$out
[[ "$out" == *.wav ]] || { echo "speak: OUT must end in .wav" >&2; exit 1; }
[[ "$wpm" =~ ^[0-9]+$ && "$pitch" =~ ^[0-9]+$ ]] || { echo "speak: speed and pitch are whole numbers" >&2; exit 1; }
command -v espeak-ng >/dev/null || { echo "speak: espeak-ng is not installed (apt-get install espeak-ng)" >&2; exit 1; }
command -v sox >/dev/null || { echo "speak: sox is not installed (apt-get install sox)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
tmp=$(mktemp --suffix=.wav)
trap 'rm -f "$tmp"' EXIT
# The text goes on stdin so that a line starting with "-" is not read as an option.
printf '%s' "$text" | espeak-ng -v "$voice" -s "$wpm" -p "$pitch" -w "$tmp" --stdin
sox -R "$tmp" -r 22050 -c 1 -b 16 "$out" norm -3
echo "$out ($(soxi -D "$out") s)"
