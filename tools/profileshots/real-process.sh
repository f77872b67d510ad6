#!/usr/bin/env bash
# The profile commands in the real program: started on a virtual display against the simulated
# keyboard with fresh per-user folders, Profile 2 and the fourth report-rate button are clicked and
# the button menu is opened; the screen is saved, and rx07b-tool then reads the keyboard.
#
#   tools/profileshots/real-process.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    root=$(cd "$(dirname "$0")/../.." && pwd)
    build=$(cd "${1:-$root/build}" && pwd)
    out=${2:-$build/screenshots}
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$home/data" "$home/cfg" "$home/run"
    chmod 700 "$home/run"
    export RX07B_DEVICE=sim RX07B_SIM_STATE=$home/sim-state.bin XDG_DATA_HOME=$home/data \
        XDG_CONFIG_HOME=$home/cfg XDG_RUNTIME_DIR=$home/run
    xvfb-run -a -s "-screen 0 1366x768x24" "$0" --inside "$build" "$out"
    echo "active profile: $("$build/dist/rx07b-tool" profile)"
    "$build/dist/rx07b-tool" lighting show | grep -A8 '^profile 2' | grep rate
    exit 0
fi

build=$2
out=$3
"$build/dist/rx07b" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
wid=
for _ in $(seq 1 40); do
    wid=$(xdotool search --onlyvisible --name "RX07B Gaming Keyboard" 2>/dev/null | head -n 1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.5
done
[[ -n "$wid" ]] || { echo "the window did not open" >&2; exit 1; }
sleep 2
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Places inside the window, as the skin puts the buttons.
xdotool mousemove $((X + 124)) $((Y + 194)) click 1  # Profile 2
sleep 1.5
xdotool mousemove $((X + 1182)) $((Y + 112)) click 1  # the fourth report-rate button
sleep 1.5
xdotool mousemove $((X + 1086)) $((Y + 28)) click 1  # the menu button
sleep 1.5
import -window root "$out/4-real-process-profile-2.png"
echo "$out/4-real-process-profile-2.png"
