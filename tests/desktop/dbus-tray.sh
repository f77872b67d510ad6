#!/usr/bin/env bash
# The program where the notification area is a D-Bus service (a StatusNotifierWatcher with a
# host, as desktop panels run it), on a virtual X display and a private session bus: its item
# carries the program's name as its title and its tooltip, Activate opens the window, and the
# menu is handed to the desktop: readable over dbusmenu, with its Exit item ending the program.
# With "late", the notification area starts only after the program, as a panel started later at
# login does: until then the program says where its window is through the notification server,
# and once the area is there its item registers, and registers again when the watcher restarts.
#
#   tests/desktop/dbus-tray.sh BUILD_FOLDER BUS_STAND_IN [late]
#
# Exit code 77 (skipped) when a command it needs is missing.
set -euo pipefail
source "$(dirname "$0")/needs.sh"
need xvfb-run:xvfb dbus-run-session:dbus-bin gdbus:libglib2.0-bin \
     status-notifier-watcher:haskell-status-notifier-item-utils
[[ "${!#}" == --inside ]] || enter_session 1280x800x24 "$@"
build=$(cd "$1" && pwd)
stand_in=$2
late=false
[[ "$3" == late ]] && late=true
source "$(dirname "$0")/session.sh"
export QT_QPA_PLATFORM=xcb

start_watcher() {  # sets watcher_pid
    status-notifier-watcher >/dev/null 2>&1 &
    watcher_pid=$!
    helpers+=($watcher_pid)
    for _ in $(seq 100); do
        gdbus introspect --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
            >/dev/null 2>&1 && break
        sleep 0.1
    done
}
start_notification_area() {
    start_watcher
    start_stand_in host
}
watcher() {  # watcher PROPERTY: a property of the watcher as gdbus prints it
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1"
}
# registered_entry: the first item registered with the watcher, once there is one (else empty).
# An entry is a bus name, or a bus name and the item's object path.
registered_entry() {
    local entry
    for _ in $(seq 50); do
        entry=$(watcher RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" |
            head -n 1 | tr -d "'" || true)
        [[ -n "$entry" ]] && break
        sleep 0.2
    done
    echo "$entry"
}

# Started hidden, as at login: the tray icon is the way to the window.
if $late; then
    start_stand_in notifications
    start_program /Start
    program=${pids[0]}
    wait_trace "no tray: notified"
    wait_trace "icon 141"
    start_notification_area
else
    start_notification_area
    start_program /Start
    program=${pids[0]}
    wait_trace "icon 141"
fi
entry=$(registered_entry)
[[ -n "$entry" ]] || fail "no item registered with the watcher: $(watcher RegisteredStatusNotifierItems)"
grep -qF "window shown" "$trace" && fail "the window opened before it was asked for"
item=${entry%%/*}
path=/StatusNotifierItem
[[ "$entry" == */* ]] && path=/${entry#*/}
property() {
    gdbus call --session -d "$item" -o "$path" \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}
title=$(property Title)
[[ "$title" == *"'$caption'"* ]] || fail "title $title, not the caption $caption"
tip=$(property ToolTip)
[[ "$tip" == *"'$(text KEYBOARD_TRAY_DESC)'"* ]] || fail "tooltip $tip"
# The picture in the smallest size a panel draws, as (width, height, ARGB bytes).
[[ "$(property IconPixmap)" == *"(16, 16, [byte "* ]] || fail "no 16 px picture: $(property IconPixmap)"
menu=$(property Menu | grep -o "'/[^']*'" | tr -d "'")
[[ -n "$menu" && "$menu" != /NO_DBUSMENU ]] || fail "the menu is not handed over: $(property Menu)"

if $late; then
    # A restarted watcher knows no items: the item registers with it again.
    kill "$watcher_pid"
    wait "$watcher_pid" 2>/dev/null || true
    start_watcher
    again=$(registered_entry)
    [[ "$again" == "$entry" ]] || fail "the restarted watcher has \"$again\", not \"$entry\""
fi

# What a panel does on a click: Activate opens the window; the call returns at once.
lines=$(trace_lines)
gdbus call --session -d "$item" -o "$path" -m org.kde.StatusNotifierItem.Activate 0 0 \
    >/dev/null || fail "Activate was refused"
wait_trace "window shown" "$lines"

layout=$(gdbus call --session -d "$item" -o "$menu" -m com.canonical.dbusmenu.GetLayout -- 0 -1 '[]')
for key in MENU_11 MENU_22 MENU_AUTOSTART MENU_33; do
    [[ "$layout" == *"'label': <'$(text "$key")'>"* ]] || fail "no $key item in the menu: $layout"
done
# The Exit item's id, from "(<(id, {... 'label': <'Exit'> ...}, [])>" in the layout.
exit_id=$(grep -oP "\((\d+), \{[^}]*'label': <'\Q$(text MENU_33)\E'>" <<<"$layout" |
    grep -oP '^\(\K\d+')
[[ -n "$exit_id" ]] || fail "no id for the Exit item: $layout"
gdbus call --session -d "$item" -o "$menu" -m com.canonical.dbusmenu.Event \
    "$exit_id" clicked '<0>' 0 >/dev/null || fail "the menu refused the click"
wait_gone "$program"
pids=()
$late && echo -n "late "
echo "D-Bus tray: title \"$caption\", Activate opened the window, menu exit ended the program"
