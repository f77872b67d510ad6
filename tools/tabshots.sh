#!/usr/bin/env bash
# The main window used with the keyboard alone, in the real program on a virtual X display: the
# window gets the input focus without a click, then Tab walks it; screenshots at the first stops,
# in the lighting panel, the commands and the key rows; Space on a key opens the key assignment
# dialog, Esc leaves it, and the walk goes on from that key.
#
#   tools/tabshots.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool, xwininfo and ImageMagick's import. Exit code 0 only when Space opened
# the dialog and Esc closed it again.
set -euo pipefail

# shellcheck source=tools/real-program.sh
source "$(dirname "$0")/real-program.sh"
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
tabs 1
shot 01-first-tab
tabs 11
shot 02-profiles
tabs 5
shot 03-lighting
tabs 6
shot 04-commands
tabs 12
shot 05-key-rows
tabs 40
shot 06-key-rows-further

xdotool key space
wait_dialog
sleep 0.3
shot 07-dialog-opened-by-space
xdotool key Escape
sleep 0.6
dialog_window >/dev/null && fail "Esc did not leave the key assignment dialog"
shot 08-dialog-left-by-esc
tabs 1
shot 09-next-key-after-the-dialog
