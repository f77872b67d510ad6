#!/usr/bin/env bash
# The typical request in the real program on a virtual X display, with screenshots of the key
# assignment dialog's pages, a recording and the macro memory meter:
#   click A, click the key name, press B, OK, Apply; click S, macro page, Add, Record, type h i,
#   Stop, OK; click F, then with the keyboard alone: Enter (listen), Esc (taken), Tab along the
#   screen to OK, Space (OK);
#   Apply; then a backup with rx07b-tool must hold the macro, Esc at F and the key matrix B at A's
#   place.
#
#   tools/keyshots.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool, xwininfo and ImageMagick's import. Exit code 0 only when the keyboard
# holds what was asked.
set -euo pipefail

# shellcheck source=tools/real-program.sh
source "$(dirname "$0")/real-program.sh"
pid=
"$dist/rx07b" &
pid=$!
main=$(xdotool search --sync --onlyvisible --name "$caption" | head -n 1)
sleep 2
shot 00-main

click "$main" "$mainini" KEY_01E
wait_dialog
shot 01-single-key-page
click "$dialog" "$dlgini" FUNC_KEY_INPUT
shot 01b-listening
xdotool key b
sleep 0.5
shot 02-single-key-captured-B
click "$dialog" "$dlgini" CONTROL_MEDIA
shot 03-multimedia-page
click "$dialog" "$dlgini" CONTROL_FUNCTION
shot 04-function-page
click "$dialog" "$dlgini" CONTROL_KEY
click "$dialog" "$dlgini" CONTROL_OK
click "$main" "$mainini" CONTROL2_APPLY
sleep 1.5
shot 05-applied

click "$main" "$mainini" KEY_01F
wait_dialog
click "$dialog" "$dlgini" CONTROL_MACRO
shot 06-macro-page-empty
click "$dialog" "$dlgini" FUNC_MACRO_ADD
click "$dialog" "$dlgini" FUNC_MACRO_RECORD
xdotool key h i
sleep 0.5
shot 07-recording
click "$dialog" "$dlgini" FUNC_MACRO_RECORD
shot 08-recorded
click "$dialog" "$dlgini" CONTROL_OK

# The keyboard alone: the key name field has the focus, Enter starts listening, Esc is the key
# taken; Tab walks the page as it reads (the two check boxes, Clear, the on-screen keyboard) to
# OK, and Space presses it.
click "$main" "$mainini" KEY_021
wait_dialog
xdotool key Return
sleep 0.5
shot 08b-listening-by-keyboard
xdotool key Escape
sleep 0.5
shot 08c-esc-captured
xdotool key Tab Tab Tab Tab Tab space
sleep 0.6
dialog_window >/dev/null && { echo "the keyboard did not leave the dialog" >&2; exit 1; }
shot 08d-left-by-keyboard
click "$main" "$mainini" CONTROL2_APPLY
sleep 1.5

"$dist/rx07b-tool" backup "$out/backup.vnp" >/dev/null
"$dist/rx07b-tool" dump "$out/backup.vnp" > "$out/backup.txt"
"$dist/rx07b-tool" matrix 1 > "$out/matrix1.txt"

# The meter near full: a second macro of 1010 events in the keyboard's 4096 bytes leaves no room
# for the names.
click "$main" "$mainini" KEY_020
wait_dialog
click "$dialog" "$dlgini" CONTROL_MACRO
record_new_macro 490
shot 09-meter-near-full
click "$dialog" "$dlgini" FUNC_MACRO_RECORD
xdotool type --delay 4 "$(printf 'a%.0s' $(seq 15))"
sleep 0.5
click "$dialog" "$dlgini" FUNC_MACRO_RECORD
shot 10-meter-names-dropped
click "$dialog" "$dlgini" CONTROL_CANCEL

# What a backup reads from the keyboard: A sends B, S plays the macro of h and i.
expect() {
    if ! grep -qF -- "$1" "$out/backup.txt"; then
        echo "the backup lacks: $1" >&2
        exit 1
    fi
}
expect $'profile 1\tA\tSingleKey\tB'
expect $'profile 1\tF\tSingleKey\tEsc'
expect $'profile 1\tS\tMacro\tMacro 1'
expect $'macro 1\tMacro 1\tcycles 1\t4 actions'
[[ "$(grep -A4 $'^macro 1\t' "$out/backup.txt" | tail -n 4 | cut -f2,3 | tr '\t\n' ' ')" == \
    "press H release H press I release I " ]] || { echo "wrong macro actions" >&2; exit 1; }
echo "backup: $out/backup.txt, matrix: $out/matrix1.txt"
