# Sourced by the scripts that run the program with its trace (RX07B_TRACE=1) going to $work/trace.

fail() {
    echo "FAILED: $*" >&2
    [[ -f $work/trace ]] && sed 's/^/trace: /' "$work/trace" >&2
    exit 1
}
# wait_trace TEXT [AFTER]: waits until the program's trace holds TEXT after line AFTER (0: anywhere).
wait_trace() {
    local i
    for i in $(seq 150); do
        tail -n +"$((${2:-0} + 1))" "$work/trace" | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "no \"$1\" in the trace"
}
