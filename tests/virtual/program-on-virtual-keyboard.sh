#!/usr/bin/env bash
# The real program on the real device path (hidapi, fake hidraw nodes of the virtual keyboard),
# on a virtual X display with a tray host: it finds the keyboard and opens its window, a key
# change written with Apply reaches the keyboard's memory, and it follows an unplug, a replug and
# a profile change made on the keyboard. Then, with nodes that refuse the user, the program says
# so once.
#
#   tests/virtual/program-on-virtual-keyboard.sh BUILD_FOLDER
#
# Needs xvfb-run, trayer, xdotool, xwininfo; root for the refused case (skipped otherwise).
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    build=$(cd "$1" && pwd)
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" --inside "$build"
fi

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$2
dist=$build/dist
export RX07B_BUILD_DIR=$build
work=$(mktemp -d)
chmod 755 "$work"
pid=
main=
runner=
tray=
cleanup() {
    local status=$?
    if ((status != 0)) && command -v import >/dev/null; then
        import -window root "$build/virtual-program-failure.png" || true
        echo "screen at the failure: $build/virtual-program-failure.png" >&2
    fi
    [[ -n "$runner" ]] && kill "$runner" 2>/dev/null && wait "$runner" 2>/dev/null || true
    [[ -n "$tray" ]] && kill "$tray" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$root/tools/xdrive.sh"
source "$root/tools/trace-waits.sh"
notice_windows() {  # the program's visible message windows
    local id
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        if xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
            echo "$id"
        fi
    done
}
trace_lines() {
    wc -l <"$work/trace"
}
# start_program USER [RUNNER OPTIONS]: the program under the virtual keyboard, private folders
# owned by USER; sets $runner and $pid (the program, the runner's child).
start_program() {
    local user=$1
    shift
    local home=$work/home-$user
    mkdir -p "$home/run" && chmod 700 "$home/run" && chown -R "$user" "$home"
    : >"$work/trace"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run \
        RX07B_TRACE=1 RX07B_SIM_STATE=$work/memory.bin \
        "$root/scripts/with-virtual-keyboard" "$@" "$dist/rx07b" 2>"$work/trace" &
    runner=$!
    local i child
    for i in $(seq 50); do
        for child in $(cat "/proc/$runner/task/$runner/children" 2>/dev/null); do
            [[ $(readlink "/proc/$child/exe") == "$(readlink -f "$dist/rx07b")" ]] && pid=$child &&
                return 0
        done
        sleep 0.1
    done
    fail "the virtual keyboard did not start the program"
}
stop_program() {
    kill "$runner"
    wait "$runner" 2>/dev/null || true
    runner=
}
sim() {  # sim COMMAND...: steers the virtual keyboard as a user of this program would
    HOME=$work/home-root XDG_RUNTIME_DIR=$work/home-root/run "$dist/rx07b-tool" sim "$@" >/dev/null ||
        fail "rx07b-tool sim $*"
}
# holds TEXT: the keyboard's memory, read back through the simulated keyboard, holds TEXT.
holds() {
    RX07B_DEVICE=sim RX07B_SIM_STATE=$work/memory.bin "$dist/rx07b-tool" backup "$work/check.vnp" \
        >/dev/null
    "$dist/rx07b-tool" dump "$work/check.vnp" | grep -qF -- "$1"
}
# assign_b_to_a: in the open main window, A sends B, then Apply.
assign_b_to_a() {
    click "$main" "$dist/Skins/Main.ini" KEY_01E
    wait_dialog
    click "$dialog" "$dist/Skins/Composite.ini" FUNC_KEY_INPUT
    xdotool key b
    sleep 0.5
    click "$dialog" "$dist/Skins/Composite.ini" CONTROL_OK
    click "$main" "$dist/Skins/Main.ini" CONTROL2_APPLY
    sleep 1.5
}

trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
tray=$!
sleep 1

# Found on the real path, window open, a change written with Apply.
start_program root
wait_trace "rx07b: ready keyboards=1"
main=$(xdotool search --sync --onlyvisible --name "$(main_caption "$dist")" | head -n 1)
[[ -n "$main" ]] || fail "the main window did not open"
wait_trace "rx07b: icon 141"
sleep 2
assign_b_to_a
holds $'profile 1\tA\tSingleKey\tB' || fail "Apply did not reach the keyboard"

# Unplugged and plugged in again on the keyboard's side: the tray icon follows.
echo "unplug and plug in again" >&2
seen=$(trace_lines)
sim unplug
wait_trace "rx07b: icon 128" "$seen"
seen=$(trace_lines)
sim plug
wait_trace "rx07b: icon 141" "$seen"
sleep 1

# The profile key on the keyboard: the window follows, so the next change goes to profile 2.
# The window closed with the unplug; a second start opens the running copy's window again.
seen=$(trace_lines)
HOME=$work/home-root XDG_CONFIG_HOME=$work/home-root/config XDG_DATA_HOME=$work/home-root/data \
    XDG_RUNTIME_DIR=$work/home-root/run "$dist/rx07b" || fail "the second start failed"
wait_trace "rx07b: OPEN" "$seen"
main=$(xdotool search --sync --onlyvisible --name "$(main_caption "$dist")" | head -n 1)
sleep 2

echo "profile 2 on the keyboard" >&2
sim profile 2
sleep 1.5
assign_b_to_a
holds $'profile 2\tA\tSingleKey\tB' || fail "the window did not follow the keyboard to profile 2"
stop_program

# Nodes that refuse the user: one notice, however long the program runs.
if [[ $(id -u) == 0 ]]; then
    # The display's key, where nobody can read it.
    if [[ -n "${XAUTHORITY:-}" ]]; then
        cp "$XAUTHORITY" "$work/Xauthority" && chmod 644 "$work/Xauthority"
        export XAUTHORITY=$work/Xauthority
    fi
    start_program nobody --refuse-nodes --user nobody
    wait_trace "rx07b: INIT"
    sleep 3
    notices=$(notice_windows)
    [[ $(wc -w <<<"$notices") == 1 ]] || fail "expected one notice, saw: $notices"
    xdotool windowfocus --sync "$notices" key Return
    sleep 3
    notices=$(notice_windows)
    [[ -z $notices ]] || fail "the notice came again: $notices"
    stop_program
else
    echo "not root: the refused-nodes case is left out"
fi
echo "program on the virtual keyboard: all steps passed"
