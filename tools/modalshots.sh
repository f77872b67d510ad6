#!/usr/bin/env bash
# Questions of the real program meeting events from outside, on a virtual X display with a tray:
#  1. No keyboard: a second start shows the no-keyboard box; left open longer than that copy
#     waits, a third start follows; Return answers. The program runs on and shows no box after.
#  2. The keyboard leaves and returns while the Default question is open: Yes then writes nothing
#     (Yes with nothing changed writes, as the control).
#  3. A second start while the safety copy's restore question is open shows the window, not the
#     no-keyboard box; /Kill then ends the program without writing to the keyboard, and every
#     per-user profile file stays whole.
#
#   tools/modalshots.sh [build folder] [output folder]
#
# Needs xvfb-run, xdotool, xwininfo, openbox, trayer and ImageMagick's import. Exit code 0 only
# when all of that held; the screenshots stay in the output folder.
set -euo pipefail

pid=
main=
# shellcheck source=tools/real-program.sh
source "$(dirname "$0")/real-program.sh"
start_desktop

tool() { "$dist/rx07b-tool" "$@"; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended $1"; }
writes() {  # reports that change the keyboard: begin, end and the writes
    tool sim state | awk '/^command (1|2|4|6|8|10|17) carried out/ {n += $5} END {print n + 0}'
}
boxes() {  # the program's visible windows other than the main window and its tray icon
    local id width
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        width=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
        [[ "$id" != "$main" && "${width:-0}" -gt 100 ]] && echo "$id"
    done
    return 0
}
wait_box() {
    local i
    for i in $(seq 150); do
        [[ -n "$(boxes)" ]] && return 0
        sleep 0.2
    done
    fail "no question came up $1"
}
answer() {  # answer KEY: to the topmost question
    local box
    box=$(boxes | tail -n 1)
    xdotool windowactivate "$box" 2>/dev/null || true
    sleep 0.3
    xdotool key "$1"
    sleep 1
}
start() {  # start [ARGUMENT]: the program on a factory-fresh keyboard
    rm -f "$RX07B_SIM_STATE"
    "$dist/rx07b" "$@" &
    pid=$!
    local i
    # Running once its window mark listens: a start before that would run a copy of its own.
    for i in $(seq 150); do
        [[ -S "$XDG_RUNTIME_DIR/TQ63R25D.main" ]] && tool sim state > /dev/null 2>&1 && break
        sleep 0.2
    done
    main=
    if [[ $# -eq 0 ]]; then
        main=$(xdotool search --sync --onlyvisible --name "$caption" | head -n 1)
        sleep 2
    fi
}
stop() {
    "$dist/rx07b" /Kill || true
    wait "$pid" 2>/dev/null || true
    pid=
}

# 1. Three starts without a keyboard.
start /Start
tool sim unplug > /dev/null
sleep 1
"$dist/rx07b" &
second=$!
wait_box "at the second start"
shot 1-no-keyboard
wait "$second"
"$dist/rx07b" &
third=$!
sleep 2
shot 2-third-start
wait "$third"
alive "while a third copy started"
for _ in 1 2 3; do
    [[ -z "$(boxes)" ]] && break
    answer Return
done
alive "after Return"
[[ -z "$(boxes)" ]] || fail "Return left a box open"
shot 3-answered
stop

# 2. The keyboard leaves and returns while the Default question is open.
start
click "$main" "$mainini" FUNC_DEFAULT
wait_box "for Default"
shot 4-default
tool sim unplug > /dev/null
sleep 1.5
tool sim plug > /dev/null
sleep 2.5
shot 5-default-keyboard-back
before=$(writes)
answer y
alive "after Yes"
[[ $(writes) == "$before" ]] || fail "Yes wrote to a keyboard that left and returned"
# The keyboard's departure hid the window; a start shows it again.
"$dist/rx07b"
sleep 1
click "$main" "$mainini" FUNC_DEFAULT
wait_box "for Default again"
answer y
sleep 1
(($(writes) > before)) || fail "Yes with nothing changed wrote nothing"
stop

# 3. The safety copy's restore question, a second start and /Kill.
start
copies=$XDG_DATA_HOME/RX07B_EN/FirmwareBackups
mkdir -p "$copies/before-update"
tool backup "$copies/before-update/keys.vnp" > /dev/null
head -c 126 /dev/zero > "$copies/before-update/lighting.bin"
printf before-update > "$copies/pending"
tool sim unplug > /dev/null
sleep 1.5
tool sim plug > /dev/null
wait_box "for the safety copy"
shot 6-restore-question
"$dist/rx07b"
sleep 1
shot 7-second-start
xwininfo -id "$main" | grep -q IsViewable || fail "a second start did not show the window"
[[ $(boxes | wc -l) -eq 1 ]] || fail "a second start added a box to the restore question"
memory=$(mktemp)
cp "$RX07B_SIM_STATE" "$memory"
"$dist/rx07b" /Kill
wait "$pid" || fail "the program did not end cleanly after /Kill"
pid=
shot 8-killed
cmp -s "$memory" "$RX07B_SIM_STATE" || fail "/Kill during the restore question wrote to the keyboard"
rm -f "$memory"
while IFS= read -r -d '' file; do
    tool check "$file" > /dev/null || fail "$file is not whole after /Kill"
done < <(find "$XDG_DATA_HOME/RX07B_EN" -name '*.vnp' -print0)
[[ -z "$(find "$XDG_DATA_HOME/RX07B_EN" -name '*.tmp')" ]] || fail "a file was left half-written"
echo "all held; screenshots in $out"
