#!/usr/bin/env bash
# Draws the program's notification-area icons with ImageMagick. The PNGs are committed, so the
# build does not need ImageMagick; rerun this after changing a drawing.
#
#   128  grey keyboard: no keyboard attached (also the window icon)
#   141  orange keyboard: keyboard attached
#   142  blue badge with a white triangle: the keyboard reports its special state
#
# Output: icon-<number>-<size>.png for the sizes below, beside this script. Icon 141 at every size
# is also the application icon of the desktop entry, installed into the hicolor theme.
set -euo pipefail
cd "$(dirname "$0")"

sizes=(16 22 32 48 64 128 256)
# Each picture is drawn on a 64-unit grid at eight times the final size, then scaled down, which
# gives smooth edges at every size.
oversample=8

# The key caps as MVG rectangles on the 64-unit grid. Small icons get fewer, bigger keys so that
# the rows stay readable at 16 px.
key_caps() {
    local size=$1 caps="" row x
    if ((size <= 22)); then
        for row in 0 1; do
            for x in 10 22 34 46; do
                caps+="roundrectangle $x,$((22 + row * 10)) $((x + 8)),$((28 + row * 10)) 1,1 "
            done
        done
        caps+="roundrectangle 18,42 46,47 1,1 "
    else
        for row in 0 1 2; do
            for x in 9 16 23 30 37 44 51; do
                caps+="roundrectangle $x,$((20 + row * 7)) $((x + 5)),$((25 + row * 7)) 1,1 "
            done
        done
        caps+="roundrectangle 9,41 14,46 1,1 roundrectangle 16,41 49,46 1,1 "
        caps+="roundrectangle 51,41 56,46 1,1 "
    fi
    echo "$caps"
}

# keyboard <size> <body colour> <edge colour> <key colour> <output>
keyboard() {
    local size=$1 body=$2 edge=$3 keys=$4 out=$5
    local big=$((size * oversample)) scale
    scale=$(awk "BEGIN { print $big / 64 }")
    convert -size "${big}x${big}" xc:none \
        -draw "scale $scale,$scale \
               stroke $edge stroke-width 2.5 fill $body roundrectangle 3,14 61,52 6,6 \
               stroke none fill $keys $(key_caps "$size")" \
        -filter Box -resize "${size}x${size}" "PNG32:$out"
}

# badge <size> <output>
badge() {
    local size=$1 out=$2
    local big=$((size * oversample)) scale
    scale=$(awk "BEGIN { print $big / 64 }")
    convert -size "${big}x${big}" xc:none \
        -draw "scale $scale,$scale \
               stroke '#0b3d91' stroke-width 2.5 fill '#1e6fe0' circle 32,32 32,3 \
               stroke none fill white polygon 32,14 50,46 14,46" \
        -filter Box -resize "${size}x${size}" "PNG32:$out"
}

for size in "${sizes[@]}"; do
    keyboard "$size" '#9a9ea3' '#4a4d52' '#e4e6e9' "icon-128-$size.png"
    keyboard "$size" '#f28c1c' '#8a4300' '#fff1dc' "icon-141-$size.png"
    badge "$size" "icon-142-$size.png"
done
