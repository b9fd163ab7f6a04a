#!/usr/bin/env bash
# Speaks the 40 mission lines (the designer's table content/tables/levels.json)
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
done < <(python3 -c 'import json, sys
for r in json.load(open(sys.argv[1], encoding="utf-8"))["levels"]:
    print("%02d\t%s" % (r["level"], r["mission"]))' content/tables/levels.json)
speak "The city is under attack. Only one robot can stop them: a robot that can become anything. Tank, car, animal, or flying machine. Get ready." \
  story en-gb 140 40
echo "wrote $(ls "$out" | wc -l) recordings to $out"
