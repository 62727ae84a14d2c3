#!/usr/bin/env bash
# Draws the Windows icon (data/dezamar.ico, in the resources of both programs) from the
# application's SVG icon, at the sizes Windows shows: 16 to 256 pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh librsvg2-bin imagemagick
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=()
for size in 16 24 32 48 64 256; do
  rsvg-convert --width "$size" --height "$size" data/dezamar.svg -o "$work/$size.png"
  pictures+=("$work/$size.png")
done
convert "${pictures[@]}" data/dezamar.ico
file data/dezamar.ico
