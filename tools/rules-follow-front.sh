#!/usr/bin/env bash
# The real program, hidden in the tray on a virtual X display with a window manager, following
# the application in front with the rule "barsgame -> 2" and default 1: a barsgame window in front
# brings profile 2, another window profile 1, five quick changes write the keyboard's settings
# block at most once, and the rules still work after a restart.
#
#   tools/rules-follow-front.sh BUILD_FOLDER CLASS_WINDOW_PROGRAM [--measure-idle]
#
# CLASS_WINDOW_PROGRAM is the test helper that opens a window of a given class
# (build/tests/rules/rx-class-window). --measure-idle ends with bench/idle/measure-idle on the
# running program. Needs xvfb-run, openbox, xdotool; trayer when there.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    build=$(cd "$1" && pwd)
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$build" "${@:2}"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$2
classWindow=$3
measureIdle=${4:-}
dist=$build/dist
tool=$dist/rx07b-tool
work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run RX07B_DEVICE=sim RX07B_SIM_STATE=$work/sim-state.bin
export XDG_SESSION_TYPE=x11
unset WAYLAND_DISPLAY
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

helpers=()
pid=
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    local helper
    for helper in "${helpers[@]}"; do
        kill "$helper" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

source "$root/tools/trace-waits.sh"
start_program() {
    : >"$work/trace"
    RX07B_TRACE=1 "$dist/rx07b" /Start 2>"$work/trace" &
    pid=$!
    wait_trace "INIT"
    wait_trace "front window watched"
}
stop_program() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}
# open_window INSTANCE CLASS: a window of that class; prints its id.
open_window() {
    local out=$work/window-$1 i
    "$classWindow" "$1" "$2" >"$out" &
    helpers+=($!)
    for i in $(seq 50); do
        [[ -s $out ]] && cat "$out" && return 0
        sleep 0.1
    done
    fail "the window of class $2 did not open"
}
activate() {
    xdotool windowactivate "$1" 2>/dev/null || true
}
# expect_profile N: waits until the keyboard's active profile is N; prints how long it took.
expect_profile() {
    local start now shown
    start=$(date +%s%N)
    for _ in $(seq 150); do
        shown=$("$tool" profile 2>/dev/null || true)
        now=$(date +%s%N)
        if [[ "$shown" == "$1" ]]; then
            echo "profile $1 after $(((now - start) / 1000000)) ms"
            return 0
        fi
        sleep 0.1
    done
    fail "the keyboard's profile stayed ${shown:-unreadable}, expected $1"
}
settings_writes() {  # how often the simulated keyboard carried out a settings block write
    "$tool" sim state | awk '/^command 4 carried out/ {n = $5} END {print n + 0}'
}

openbox >/dev/null 2>&1 &
helpers+=($!)
if command -v trayer >/dev/null; then
    trayer >/dev/null 2>&1 &
    helpers+=($!)
fi
sleep 1

"$tool" rules add barsgame 2
"$tool" rules default 1
"$tool" rules on
start_program

game=$(open_window barsgame Barsgame)
other=$(open_window otherapp Otherapp)

activate "$game"
expect_profile 2
activate "$other"
expect_profile 1

before=$(settings_writes)
for window in "$game" "$other" "$game" "$other" "$game"; do
    activate "$window"
    sleep 0.15
done
expect_profile 2
# A later switch would have come by now: the settle time and the interval are both shorter.
sleep 3
after=$(settings_writes)
echo "settings block writes during five quick changes: $((after - before))"
((after - before <= 1)) || fail "five quick changes wrote the settings block $((after - before)) times"
[[ $("$tool" profile) == 2 ]] || fail "the profile left 2 after the quick changes"

# The rules come from the settings file again after a restart.
stop_program
start_program
activate "$other"
expect_profile 1
activate "$game"
expect_profile 2

# A rule changed from outside reaches the running program.
"$tool" rules add barsgame 3
activate "$other"
expect_profile 1
activate "$game"
expect_profile 3

if [[ "$measureIdle" == --measure-idle ]]; then
    activate "$other"
    expect_profile 1
    # Hidden in the tray with the feature on and nothing happening.
    "$root/bench/idle/measure-idle" --pid "$pid" --seconds 20 --settle 3
fi
echo "the profile followed the front window"
