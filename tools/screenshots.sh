#!/usr/bin/env bash
# Screenshots of the notification-area icon, its menu and the About box on a virtual X display
# with a real tray host (trayer), so that the icon really exists.
#
#   tools/screenshots.sh [build folder] [output folder]
#
# The build folder (default: build) must hold dist/rx07b and tests/tray/tray_preview. With the
# main window built, the program itself runs against the simulated keyboard (RX07B_DEVICE=sim);
# the icon, its menu and the About box are then the program's own. tray_preview shows the three
# icons one after another. With tools/uishots/uishots built, the main window's steps (start,
# colour-pick mode, second G bank, assigned keys) go to main-window/ in the output folder first.
# Needs xvfb-run, trayer, xdotool and ImageMagick's import.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    root=$(cd "$(dirname "$0")/.." && pwd)
    build=$(cd "${1:-$root/build}" && pwd)
    out=${2:-$build/screenshots}
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$build" "$out"
fi

build=$2
out=$3
program=$build/dist/rx07b
preview=$build/tests/tray/tray_preview
pids=()
stop_all() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_all EXIT

# The tray host in the top right corner.
trayer --edge top --align right --widthtype request --height 32 --tint 0x2b2d31 \
    --transparent true --alpha 0 --expand false --SetDockType true &
pids+=($!)
sleep 2

# The main window in-process on the simulated keyboard, its icon in the tray host.
if [[ -x "$build/tools/uishots/uishots" ]]; then
    QT_QPA_PLATFORM=xcb "$build/tools/uishots/uishots" "$out/main-window"
fi

# The icon sits in the tray host's window; its centre is where the mouse goes.
icon_centre() {
    local id geometry
    id=$(xdotool search --onlyvisible --class trayer | head -n 1)
    geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width/ {w=$2} /Height/ {h=$2} END {printf "%d %d", x + w - h / 2, y + h / 2}')
    echo "$geometry"
}

shot() {
    import -window root "$out/$1.png"
    # The tray corner, four times enlarged, to see the icon itself.
    convert "$out/$1.png" -crop 220x40+1060+0 +repage -filter point -resize 400% "$out/$1-tray.png"
    echo "$out/$1.png"
}

right_click_icon() {
    read -r x y < <(icon_centre)
    xdotool mousemove "$x" "$y" click 3
    sleep 1.5
}

choose_about() {
    # The menu opens below the pointer: About is its second item.
    xdotool key Down Down Return
    sleep 2
}

if [[ -x "$program" && -f "$(dirname "$0")/../ui/main/CVantorDlg.cpp" ]]; then
    export RX07B_DEVICE=sim
    export RX07B_SIM_STATE=$out/sim-state.bin
    "$program" &
    pids+=($!)
    sleep 5
    shot program-started
    right_click_icon
    shot program-tray-menu
    choose_about
    shot program-about
    # OK closes the About box; then the menu's Exit (third item) must end the program.
    xdotool key Return
    right_click_icon
    xdotool key Down Down Down Return
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "${pids[-1]}" 2>/dev/null || break
        sleep 1
    done
    if kill -0 "${pids[-1]}" 2>/dev/null; then
        echo "the program is still running after the tray's Exit"
    else
        echo "the program ended through the tray's Exit"
        unset 'pids[-1]'
    fi
fi

for icon in 128 142 141; do
    "$preview" "$icon" >"$out/preview-$icon.log" &
    pids+=($!)
    sleep 3
    shot "preview-icon-$icon"
    if [[ $icon == 141 ]]; then
        right_click_icon
        shot preview-tray-menu
        choose_about
        shot preview-about
        read -r x y < <(icon_centre)
        xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
        sleep 1
    fi
    kill "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
done
echo "commands seen by the preview window:"
cat "$out"/preview-*.log
