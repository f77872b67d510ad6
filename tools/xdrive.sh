# Helpers for driving the real program on an X display with xdotool, sourced by the scripts that
# do (tools/real-program.sh for keyshots and applyshots, tests/virtual). They expect $pid (the
# program) and $main (its main window) once the program runs.

rect() {  # rect FILE KEY -> "x y w h"
    grep -m1 "^$2=" "$1" | cut -d= -f2 | tr -d '\r' | tr ',' ' '
}
origin() {  # origin WINDOW -> "x y"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        END {print x, y}'
}
press() {  # press WINDOW FILE KEY: a click on the control's centre
    local ox oy x y w h
    read -r ox oy < <(origin "$1")
    read -r x y w h < <(rect "$2" "$3")
    xdotool mousemove $((ox + x + w / 2)) $((oy + y + h / 2)) click 1
}
click() {  # click WINDOW FILE KEY, then let the program answer
    press "$@"
    sleep 0.6
}
dialog_window() {  # the program's visible window that is not the main one
    local id
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [[ "$id" != "$main" ]] && xwininfo -id "$id" | grep -q 'Width: 520' && echo "$id" && return
    done
    return 1
}
wait_dialog() {  # sets $dialog to the key assignment dialog once it is open
    local i
    for i in $(seq 50); do
        dialog=$(dialog_window) && return 0
        sleep 0.2
    done
    echo "the key assignment dialog did not open" >&2
    exit 1
}
record_new_macro() {  # record_new_macro COUNT: on the macro page, Add, then record COUNT presses of a
    click "$dialog" "$dlgini" FUNC_MACRO_ADD
    click "$dialog" "$dlgini" FUNC_MACRO_RECORD
    xdotool type --delay 4 "$(printf 'a%.0s' $(seq "$1"))"
    sleep 1
    click "$dialog" "$dlgini" FUNC_MACRO_RECORD
}
main_caption() {  # main_caption DIST: the main window's title in the shipped language file
    grep -m1 '^MAIN_CAPTION=' "$1/Lang0409.ini" | cut -d= -f2 | tr -d '\r'
}
