#!/usr/bin/env bash
# Draws the about window's picture band, BITMAP.bmp: 256 x 63 pixels, 8 bits per pixel with a
# palette (the classic resource format). Run by hand after changing the picture; the output is
# committed, so building needs no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"

convert -size 63x256 gradient:'#0b3d91-#5fb4e8' -rotate 90 \
    \( -size 256x63 xc:none -fill '#ffffff30' -draw 'circle 226,8 266,8' \
       -draw 'circle 20,70 20,30' \) -composite \
    -fill '#ffd54a' -draw 'rectangle 0,58 255,62' \
    -font Liberation-Sans-Bold -pointsize 30 \
    -fill '#06245a' -annotate +26+41 'Sazbomer' \
    -fill '#ffffff' -annotate +24+39 'Sazbomer' \
    -font Liberation-Sans -pointsize 10 -fill '#e8f2ff' -annotate +26+54 'tarifní kalkulačka' \
    -colors 256 -type Palette -depth 8 -compress None BMP3:BITMAP.bmp
