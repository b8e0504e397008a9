#!/usr/bin/env bash
# Draws the program's 32x32 icon (ICON.png): a mobile phone on a blue tile with a gold coin
# marked "Kč". Needs ImageMagick and fonts-liberation2. The result is committed; run this only
# to change the picture.
set -euo pipefail
cd "$(dirname "$0")"
font=$(fc-match -f '%{file}' 'Liberation Sans:bold')

convert -size 32x32 xc:none \
    -fill '#1f4e8c' -draw 'roundrectangle 0,0 31,31 6,6' \
    -fill '#dfe7f2' -draw 'roundrectangle 5,3 17,28 3,3' \
    -fill '#2b2b2b' -draw 'rectangle 7,6 15,17' \
    -fill '#7fd1ff' -draw 'rectangle 8,7 14,16' \
    -fill '#2b2b2b' -draw 'rectangle 8,20 9,21 rectangle 11,20 12,21 rectangle 14,20 14,21' \
    -fill '#2b2b2b' -draw 'rectangle 8,23 9,24 rectangle 11,23 12,24 rectangle 14,23 14,24' \
    -fill '#f2b705' -stroke '#8a6100' -strokewidth 1 -draw 'circle 22.5,21.5 22.5,13' \
    -stroke none -fill '#5a3f00' -font "$font" -pointsize 9 -gravity center \
    -annotate +6.5+5.5 'Kč' \
    -colors 16 -strip -define png:exclude-chunks=date,time \
    PNG8:ICON.png
