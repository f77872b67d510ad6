# Shared by the scripts that drive the real program on a virtual X display: sourced after
# `build`, `out` and the main window's id in `main` are known (`main` before the first click).
# Sets up a fresh home with the simulated keyboard, reads control rectangles from the skin's ini
# files and clicks them.

dist=$build/dist
home=$(mktemp -d)
export RX07B_DEVICE=sim RX07B_SIM_STATE=$out/sim-state.bin
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
rm -f "$RX07B_SIM_STATE"
mainini=$dist/Skins/Main.ini
dlgini=$dist/Skins/Composite.ini
caption=$(grep -m1 '^MAIN_CAPTION=' "$dist/Lang0409.ini" | cut -d= -f2 | tr -d '\r')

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
wait_dialog() {  # sets `dialog` to the key assignment dialog once it is up
    local i
    for i in $(seq 50); do
        dialog=$(dialog_window) && return 0
        sleep 0.2
    done
    echo "the key assignment dialog did not open" >&2
    exit 1
}
