#!/usr/bin/env bash
# Apply in the real program on a virtual X display while the simulated keyboard answers each
# report after 20 ms: the busy picture animates, the window still answers a click on Minimize,
# and the keyboard ends up with the same key matrix as after an Apply on a keyboard that answers
# at once, and the same keys and macros in a backup. The program runs twice: once at once for the reference matrix, once slowly.
#
#   tools/applyshots.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool, xwininfo, openbox, trayer and ImageMagick's import and compare. Exit code 0
# only when all of that held; the screenshots stay in the output folder.
set -euo pipefail

# shellcheck source=tools/real-program.sh
source "$(dirname "$0")/real-program.sh"
pid=
start_desktop

reports() {  # how many reports the keyboard carried out
    "$dist/rx07b-tool" sim state | awk '/^command .* carried out/ {n += $5} END {print n + 0}'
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
# Key A sends B and S plays a recorded macro of 490 presses of a: the changes Apply writes, the
# macro making the write last well over a second on the slow keyboard.
change_keys() {
    click "$main" "$mainini" KEY_01E
    wait_dialog
    click "$dialog" "$dlgini" FUNC_KEY_INPUT
    xdotool key b
    sleep 0.5
    click "$dialog" "$dlgini" CONTROL_OK
    click "$main" "$mainini" KEY_01F
    wait_dialog
    click "$dialog" "$dlgini" CONTROL_MACRO
    record_new_macro 490
    click "$dialog" "$dlgini" CONTROL_OK
}

# The reference: the same change applied on a keyboard that answers at once.
start
change_keys
click "$main" "$mainini" CONTROL2_APPLY
sleep 1.5
"$dist/rx07b-tool" matrix 1 > "$out/matrix1-reference.txt"
"$dist/rx07b-tool" backup "$out/backup-reference.vnp" > /dev/null
stop

start
change_keys
"$dist/rx07b-tool" sim latency 20 > /dev/null
before=$(reports)
read -r ox oy < <(origin "$main")
press "$main" "$mainini" CONTROL2_APPLY
# The second screenshot starts 300 ms after the first, whatever each takes to write its file.
import -window root -quality 0 "$out/busy-1.png" &
first=$!
sleep 0.3
import -window root -quality 0 "$out/busy-2.png"
wait "$first"
press "$main" "$mainini" CONTROL_MINIMIZE
for _ in $(seq 20); do
    xwininfo -id "$main" | grep -q 'IsViewable' || break
    sleep 0.05
done
during=$(reports)
xwininfo -id "$main" | grep -q 'IsViewable' && fail "the window did not minimise during the write"
sleep 4
after=$(reports)
"$dist/rx07b-tool" sim latency 0 > /dev/null
"$dist/rx07b-tool" matrix 1 > "$out/matrix1-slow.txt"
"$dist/rx07b-tool" backup "$out/backup-slow.vnp" > /dev/null
stop

# The busy picture, cut out of both screenshots, must differ: it animates during the write.
read -r x y w h < <(rect "$mainini" CONTROL_JDTStatic)
for n in 1 2; do
    convert "$out/busy-$n.png" -crop "${w}x${h}+$((ox + x))+$((oy + y))" +repage \
        "$out/busy-$n-picture.png"
done
changed=$(compare -metric AE "$out/busy-1-picture.png" "$out/busy-2-picture.png" null: 2>&1 || true)
echo "busy picture: $changed pixels changed; reports $before, $during at Minimize, $after"
[[ "$changed" =~ ^[0-9]+$ && "$changed" -gt 0 ]] || fail "the busy picture did not animate"
((during > before && after > during)) || fail "the window was not minimised while the write ran"
cmp -s "$out/matrix1-reference.txt" "$out/matrix1-slow.txt" ||
    fail "the slow write left another key matrix than the reference"
cmp -s "$out/backup-reference.vnp" "$out/backup-slow.vnp" ||
    fail "the slow write left other keys or macros than the reference"
echo "matrix: $out/matrix1-slow.txt"
