#!/usr/bin/env bash
# Renders the icon's PNG sizes for the hicolor theme from formshift.svg (needs rsvg-convert,
# Debian librsvg2-bin). The PNGs are committed; run this again after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for s in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$s" -h "$s" formshift.svg -o "formshift-$s.png"
done
