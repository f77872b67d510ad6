#!/usr/bin/env bash
# The program on a Wayland compositor (weston, nested in a virtual X display so that it has a
# pointer to drive) with no notification area: it starts and opens its window, a drag on the
# window's skinned title moves it through the compositor, Minimize takes it off the screen and a
# second start of the program brings it back. What is on the screen is read from screenshots.
#
#   tests/desktop/wayland.sh BUILD_FOLDER
#
# Exit code 77 (skipped) when a command it needs or Qt's Wayland plugin is missing.
set -euo pipefail
source "$(dirname "$0")/needs.sh"
need xvfb-run:xvfb dbus-run-session:dbus-bin weston:weston xdotool:xdotool \
     xwininfo:x11-utils import:imagemagick convert:imagemagick
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null; then
    echo "SKIPPED: no Qt Wayland platform plugin (qt6-wayland)" >&2
    exit 77
fi
[[ "${2:-}" == --inside ]] || enter_session 1920x1080x24 "$1"
build=$(cd "$1" && pwd)
source "$(dirname "$0")/session.sh"
mainini=$dist/Skins/Main.ini

# A black desktop without a panel: whatever is not black is the program's window.
cat > "$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
INI
weston --backend=x11-backend.so --use-pixman --width=1600 --height=900 --socket=rx-wayland \
    --config="$work/weston.ini" > "$work/weston.log" 2>&1 &
helpers+=($!)
for _ in $(seq 100); do
    [[ -S "$XDG_RUNTIME_DIR/rx-wayland" ]] && break
    sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/rx-wayland" ]] || { cat "$work/weston.log" >&2; fail "weston did not start"; }
output=$(xdotool search --sync --class "Weston Compositor" | head -n 1)
read -r ox oy < <(xwininfo -id "$output" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=rx-wayland

# The pointer in the output's bottom right corner: weston draws it, and there it cannot move the
# top left corner of what is seen.
park() {
    xdotool mousemove "$((ox + 1599))" "$((oy + 899))"
}
# window_box: "x y w h" of what is not black on weston's output, when that is window-sized.
shot=0
window_box() {
    shot=$((shot + 1))
    import -window "$output" "$work/shot-$shot.png"
    convert "$work/shot-$shot.png" -fuzz 3% -trim -format '%X %Y %w %h\n' info: 2>/dev/null |
        awk '$3 > 200 && $4 > 200 {sub(/^\+/, "", $1); sub(/^\+/, "", $2); print $1 + 0, $2 + 0, $3, $4}'
}
# wait_box WANT: waits until the window is seen (WANT "shown") or not (WANT "gone").
wait_box() {
    local box
    for _ in $(seq 50); do
        box=$(window_box)
        if [[ "$1" == shown && -n "$box" ]] || [[ "$1" == gone && -z "$box" ]]; then
            echo "$box"
            return 0
        fi
        sleep 0.2
    done
    fail "the window is not $1 on the screen (last box: \"$box\")"
}
rect() {  # rect KEY -> "x y w h" of a control in the main skin file
    grep -m1 "^$1=" "$mainini" | cut -d= -f2 | tr -d '\r' | tr ',' ' '
}

park
start_program
running=${pids[0]}
wait_trace "window shown"
read -r x0 y0 _ _ < <(wait_box shown)

# Dragging the title: a press on the skin's bare title strip, left of the window buttons, and a
# move towards the middle of the output, so that the window's buttons stay on it.
read -r mx _ _ _ < <(rect CONTROL_MENU)
px=$((ox + x0 + mx / 2))
py=$((oy + y0 + 6))
sx=15 sy=10
((x0 >= 100)) && sx=-15
((y0 >= 100)) && sy=-10
xdotool mousemove "$px" "$py" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove "$((px + step * sx))" "$((py + step * sy))"
    sleep 0.05
done
xdotool mouseup 1
moved=
for _ in $(seq 25); do
    read -r x1 y1 _ _ < <(wait_box shown)
    if ((x1 == x0 + 6 * sx && y1 == y0 + 6 * sy)); then
        moved=yes
        break
    fi
    sleep 0.2
done
[[ -n "$moved" ]] || fail "the drag did not move the window: $x0,$y0 -> $x1,$y1"

# Minimize, with no notification area: off the screen. (The window may now reach past the
# output's edge: only its top left corner is known.)
read -r bx by bw bh < <(rect CONTROL_MINIMIZE)
xdotool mousemove "$((ox + x1 + bx + bw / 2))" "$((oy + y1 + by + bh / 2))" click 1
park
wait_box gone >/dev/null

# A second start hands over to the running copy, which shows its window again.
lines=$(trace_lines)
start_program
second=${pids[1]}
wait_gone "$second"
wait_trace "window shown" "$lines"
read -r x2 y2 _ _ < <(wait_box shown)

"$dist/rx07b" /Kill 2>/dev/null
wait_gone "$running"
pids=()
echo "Wayland: shown at $x0,$y0, dragged to $x1,$y1, minimised, back at $x2,$y2"
