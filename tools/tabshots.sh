#!/usr/bin/env bash
# The main window used with the keyboard alone, in the real program on a virtual X display: the
# window gets the input focus without a click, then Tab walks it; screenshots at the first stops,
# in the lighting panel (Space on its switch turns lighting on), the swatches and the key rows;
# Space on a key opens the key assignment dialog, Esc leaves it, and the walk goes on from that
# key.
#
#   tools/tabshots.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool, xwininfo, ImageMagick's import, openbox and trayer. Exit code 0 only when Space opened
# the dialog and Esc closed it again.
set -euo pipefail

# shellcheck source=tools/real-program.sh
source "$(dirname "$0")/real-program.sh"
# A window manager gives the focus back to the main window when the dialog closes.
start_desktop
pid=
"$dist/rx07b" &
pid=$!
main=$(xdotool search --sync --onlyvisible --name "$caption" | head -n 1)
sleep 2
xdotool windowfocus --sync "$main"
sleep 0.5
shot 00-focused-no-key-yet

tabs() {  # tabs COUNT: COUNT presses of Tab, then let the window repaint
    local i
    for i in $(seq "$1"); do
        xdotool key Tab
    done
    sleep 0.4
}
back() {  # back COUNT: COUNT presses of Shift+Tab
    local i
    for i in $(seq "$1"); do
        xdotool key shift+Tab
    done
    sleep 0.4
}
tabs 1
shot 01-first-tab
tabs 11
shot 02-profiles
tabs 4
shot 03-lighting-switch
# Report rate, colour boxes, Key Functions and Macros, then the first key.
tabs 10
shot 04-first-key
tabs 20
shot 05-key-rows

xdotool key space
wait_dialog
sleep 0.3
shot 06-dialog-opened-by-space
xdotool key Escape
sleep 0.6
dialog_window >/dev/null && fail "Esc did not leave the key assignment dialog"
shot 07-dialog-left-by-esc
tabs 1
shot 08-next-key-after-the-dialog

# Back to the lighting switch; Space turns lighting on, its controls join the walk and the keys
# show the preview's outlines.
back 31
xdotool key space
sleep 1.5
shot 09-lighting-switched-on
tabs 1
shot 10-lighting-mode-list
tabs 5
shot 11-lighting-colour-button
tabs 25
shot 12-keys-with-preview
tabs 40
shot 13-keys-with-preview-further
