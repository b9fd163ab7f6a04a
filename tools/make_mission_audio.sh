#!/usr/bin/env bash
# Speaks the 40 mission lines (the level files content/levels/levelNN.json)
# and the intro's narration into content/audio/missions/, through tools/speak.sh, kept as
# Ogg Vorbis (a seventh of the WAV's size).
#
#   tools/make_mission_audio.sh
#
# Commit the WAV files: the game plays them and does not run espeak-ng.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${FORMSHIFT_OUT:-.}/content/audio/missions
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
speak() { # TEXT NAME VOICE WPM PITCH
  tools/speak.sh "$1" "$tmp/$2.wav" "$3" "$4" "$5" >/dev/null
  sox -R "$tmp/$2.wav" "$out/$2.ogg"
}
rm -f "$out"/*.wav "$out"/*.ogg
while IFS=$'\t' read -r level line; do
  [[ "$level" == \#* || -z "$level" ]] && continue
  speak "$line" "mission$level" en-us 150 45
done < <(python3 -c 'import json
for n in range(1, 41):
    with open("content/levels/level%02d.json" % n, encoding="utf-8") as f:
        print("%02d\t%s" % (n, json.load(f)["mission"]))')
speak "The city is under attack. Only one robot can stop them: a robot that can become anything. Tank, car, animal, or flying machine. Get ready." \
  story en-gb 140 40
echo "wrote $(ls "$out" | wc -l) recordings to $out"
