#!/usr/bin/env bash
# A free lighting colour in the real program on a virtual X display: the lighting switch on, the
# colour button's pop-up, its "other" entry, a colour typed into the colour dialog, Apply; then
# the keyboard must hold that colour with multicolour off (rx07b-tool lighting show).
#
#   tools/colourshots.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool, xwininfo and ImageMagick's import. Exit code 0 only when the keyboard
# holds the colour chosen; the screenshots stay in the output folder.
set -euo pipefail

pid=
# shellcheck source=tools/real-program.sh
source "$(dirname "$0")/real-program.sh"
other_window() {  # other_window: the program's visible window that is not the main one
    local id i
    for i in $(seq 25); do
        for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [[ "$id" != "$main" ]] && echo "$id" && return
        done
        sleep 0.2
    done
    return 1
}
geometry() {  # geometry WINDOW -> "x y w h"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Mode 1 shows the mode's colour button; multicolour on, so that the choice must turn it off.
"$dist/rx07b-tool" lighting set 1 mode 1
"$dist/rx07b-tool" lighting set 1 multicolour on
"$dist/rx07b-tool" lighting show > "$out/lighting-before.txt"

"$dist/rx07b" &
pid=$!
main=$(xdotool search --sync --onlyvisible --name "$caption" | head -n 1)
sleep 2
click "$main" "$mainini" CONTROL_DengStaPic
shot 00-lighting-on

click "$main" "$mainini" CONTROL_HXysButton
popup=$(other_window) || fail "the colour pop-up did not open"
shot 01-colour-popup
# The "other" entry is the pop-up's last row.
read -r px py pw ph < <(geometry "$popup")
xdotool mousemove $((px + pw / 2)) $((py + ph - 16)) click 1
sleep 1
# Qt's own colour dialog, with its own title.
dialog=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" --name 'Select Colou?r' |
    head -n 1) || fail "the colour dialog did not open"
# The colour dialog's HTML field, reached by its mnemonic.
xdotool key --window "$dialog" alt+h ctrl+a
xdotool type --window "$dialog" '#12c85a'
sleep 0.5
shot 02-colour-dialog
xdotool key --window "$dialog" Return
sleep 1
shot 03-colour-chosen

click "$main" "$mainini" CONTROL2_APPLY
sleep 1.5
shot 04-applied

"$dist/rx07b-tool" lighting show > "$out/lighting-after.txt"
profile1=$(sed -n '/^profile 1:/,/^profile 2:/p' "$out/lighting-after.txt")
grep -qx '  colour 18,200,90' <<<"$profile1" || fail "the keyboard does not hold 18,200,90"
grep -qx '  multicolour off' <<<"$profile1" || fail "multicolour is still on"
echo "lighting: $out/lighting-after.txt"
