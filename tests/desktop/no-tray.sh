#!/usr/bin/env bash
# The program where the desktop has no notification area (a window manager and a session bus,
# nothing else), started hidden with "/Start": it says once where its window is, through the
# desktop's notification server, and a second start opens the window; with no notification server
# either, the window opens as soon as the keyboard is found.
#
#   tests/desktop/no-tray.sh BUILD_FOLDER BUS_STAND_IN
#
# Exit code 77 (skipped) when a command it needs is missing.
set -euo pipefail
source "$(dirname "$0")/needs.sh"
need xvfb-run:xvfb dbus-run-session:dbus-bin openbox:openbox
[[ "${3:-}" == --inside ]] || enter_session 1280x800x24 "$1" "$2"
build=$(cd "$1" && pwd)
stand_in=$2
source "$(dirname "$0")/session.sh"
export QT_QPA_PLATFORM=xcb
openbox --sm-disable >/dev/null 2>&1 &
helpers+=($!)

# With no notification server: the window opens once the keyboard is found.
start_program /Start
wait_trace "no tray: window opens with the keyboard"
wait_trace "window shown"
"$dist/rx07b" /Kill 2>/dev/null
wait_gone "${pids[0]}"

# With one: told once, and the window stays closed until asked for.
start_stand_in notifications
lines=$(trace_lines)
start_program /Start
wait_trace "no tray: notified" "$lines"
wait_trace "icon 141" "$lines"
told=$(grep -c '^notify ' "$work/notifications" || true)
((told == 1)) || fail "told $told times"
grep -qF "notify $caption|$(text MAIN_NO_TRAY_NOTICE)" "$work/notifications" ||
    fail "the notification says: $(grep '^notify ' "$work/notifications")"
tail -n +"$((lines + 1))" "$trace" | grep -qF "window shown" && fail "the window opened by itself"
lines=$(trace_lines)
start_program
wait_gone "${pids[2]}"
wait_trace "window shown" "$lines"
"$dist/rx07b" /Kill 2>/dev/null
wait_gone "${pids[1]}"
pids=()
echo "no tray: /Start opened the window with the keyboard; with a notification server it said so once"
