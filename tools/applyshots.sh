#!/usr/bin/env bash
# Apply in the real program on a virtual X display while the simulated keyboard answers each
# report after 20 ms: the busy picture animates, the window still answers a click on Minimize,
# and the keyboard ends up with the same key matrix as after an Apply on a keyboard that answers
# at once. The program runs twice: once at once for the reference matrix, once slowly.
#
#   tools/applyshots.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool, xwininfo, trayer and ImageMagick's import and compare. Exit code 0
# only when all of that held; the screenshots stay in the output folder.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    root=$(cd "$(dirname "$0")/.." && pwd)
    build=$(cd "${1:-$root/build}" && pwd)
    out=${2:-$build/applyshots}
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" --inside "$build" "$out"
fi

build=$2
out=$3
pid=
tray=
# shellcheck source=tools/real-program.sh
source "$(dirname "$0")/real-program.sh"
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    [[ -n "$tray" ]] && kill "$tray" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

fail() {
    echo "$1" >&2
    exit 1
}
matrix_reports() {  # how many key matrix reports the keyboard carried out
    "$dist/rx07b-tool" sim state | awk '/^command 8 carried out/ {n=$5} END {print n + 0}'
}
start() {
    rm -f "$RX07B_SIM_STATE"
    "$dist/rx07b" &
    pid=$!
    main=$(xdotool search --sync --onlyvisible --name "$caption" | head -n 1)
    sleep 2
}
stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}
# Key A sends B: the change Apply writes.
assign_a_to_b() {
    click "$main" "$mainini" KEY_01E
    wait_dialog
    xdotool key b
    sleep 0.5
    click "$dialog" "$dlgini" CONTROL_OK
}

trayer --edge top --align right --widthtype request --height 24 &
tray=$!

# The reference: the same change applied on a keyboard that answers at once.
start
assign_a_to_b
click "$main" "$mainini" CONTROL2_APPLY
sleep 1.5
"$dist/rx07b-tool" matrix 1 > "$out/matrix1-reference.txt"
stop

start
assign_a_to_b
"$dist/rx07b-tool" sim latency 20 > /dev/null
before=$(matrix_reports)
read -r ox oy < <(origin "$main")
press "$main" "$mainini" CONTROL2_APPLY
sleep 0.15
import -window root "$out/busy-1.png"
sleep 0.3
import -window root "$out/busy-2.png"
press "$main" "$mainini" CONTROL_MINIMIZE
for _ in $(seq 20); do
    xwininfo -id "$main" | grep -q 'IsViewable' || break
    sleep 0.05
done
xwininfo -id "$main" | grep -q 'IsViewable' && fail "the window did not minimise during the write"
during=$(matrix_reports)
sleep 4
after=$(matrix_reports)
"$dist/rx07b-tool" sim latency 0 > /dev/null
"$dist/rx07b-tool" matrix 1 > "$out/matrix1-slow.txt"
stop

# The busy picture, cut out of both screenshots, must differ: it animates during the write.
read -r x y w h < <(rect "$mainini" CONTROL_JDTStatic)
for n in 1 2; do
    convert "$out/busy-$n.png" -crop "${w}x${h}+$((ox + x))+$((oy + y))" +repage \
        "$out/busy-$n-picture.png"
done
changed=$(compare -metric AE "$out/busy-1-picture.png" "$out/busy-2-picture.png" null: 2>&1 || true)
echo "busy picture: $changed pixels changed; matrix reports $before, $during at Minimize, $after"
[[ "$changed" =~ ^[0-9]+$ && "$changed" -gt 0 ]] || fail "the busy picture did not animate"
((during > before && after > during)) || fail "the window was not minimised while the write ran"
cmp -s "$out/matrix1-reference.txt" "$out/matrix1-slow.txt" ||
    fail "the slow write left other bytes than the reference"
echo "matrix: $out/matrix1-slow.txt"
