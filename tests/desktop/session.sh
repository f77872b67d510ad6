# Shared by the desktop tests, sourced after `build` is set: a fresh home with the simulated
# keyboard, the program started with its trace in a file, and the waits on that trace. Each test
# starts its own display, bus and helpers and lists their process ids in `helpers`.

dist=$build/dist
work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export RX07B_DEVICE=sim RX07B_TRACE=1
unset RX07B_SIM_STATE
caption=$(grep -m1 '^MAIN_CAPTION=' "$dist/Lang0409.ini" | cut -d= -f2 | tr -d '\r')
text() {  # text KEY: the shipped language file's text of KEY
    grep -m1 "^$1=" "$dist/Lang0409.ini" | cut -d= -f2- | tr -d '\r'
}
pids=()
helpers=()
trace=$work/trace
: > "$trace"

cleanup() {
    local status=$? p
    if ((status != 0 && status != 77)) && [[ -n "${DISPLAY:-}" ]] && command -v import >/dev/null; then
        import -window root "$build/desktop-failure-$(basename "$0" .sh).png" 2>/dev/null || true
    fi
    for p in "${pids[@]}" "${helpers[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    for p in "${pids[@]}" "${helpers[@]}"; do
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    sed 's/^/trace: /' "$trace" >&2
    exit 1
}
# start_program ARGS...: starts a copy of the program; its trace goes to the common trace file.
start_program() {
    "$dist/rx07b" "$@" 2>>"$trace" &
    pids+=($!)
}
# wait_trace TEXT [AFTER]: waits until the trace holds TEXT after line AFTER (0: anywhere).
wait_trace() {
    local i
    for i in $(seq 300); do
        tail -n +"$((${2:-0} + 1))" "$trace" | grep -qF -- "rx07b: $1" && return 0
        sleep 0.1
    done
    fail "no \"$1\" in the trace"
}
# start_stand_in ROLE: starts the bus stand-in as ROLE, its output in $work/ROLE, and waits until it
# serves.
start_stand_in() {
    "$stand_in" "$1" > "$work/$1" &
    helpers+=($!)
    for _ in $(seq 100); do
        grep -q ready "$work/$1" && return 0
        sleep 0.1
    done
    fail "the bus stand-in did not start as $1"
}
trace_lines() {
    wc -l < "$trace"
}
# wait_gone PID: waits until the process ended; fails when it did not end with code 0.
wait_gone() {
    local i
    for i in $(seq 300); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && fail "the program did not end"
    wait "$1" || fail "the program ended with code $?"
}
