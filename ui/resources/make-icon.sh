#!/usr/bin/env bash
# Makes the program's icon in every size desktops ask for from its drawing, sazbomer.svg:
# ICON.png (32 × 32, the windows' icon, built into the program) and icons/NxN.png, installed
# with the SVG into the hicolor theme. Needs rsvg-convert (Debian librsvg2-bin). The results are
# committed; run this only to change the picture.
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 22 24 32 48 64 128 256)
mkdir -p icons
for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" sazbomer.svg -o "icons/${size}x${size}.png"
done
cp icons/32x32.png ICON.png
