#!/usr/bin/env bash
# The program as a screen reader finds it, read over the accessibility bus on a virtual X display
# and a private session bus: no focusable control of the main window or of the key assignment
# dialog goes without a name, in either flip state of the main window, the dialog has its caption,
# the key name field says when it listens, and a key button's name says what the key does now,
# before and after it is assigned.
#
#   tests/desktop/accessible.sh BUILD_FOLDER [DUMP_FILE]
#
# With DUMP_FILE, the accessible trees of the main window and the dialog are written there.
# Exit code 77 (skipped) when a command or package it needs is missing.
set -euo pipefail
source "$(dirname "$0")/needs.sh"
need xvfb-run:xvfb dbus-run-session:dbus-bin xdotool:xdotool
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x "$launcher" ]] || { echo "SKIPPED: no $launcher (at-spi2-core)" >&2; exit 77; }
# The system's interpreter holds the accessibility bindings; one found first on the PATH may not.
python=
for p in python3 /usr/bin/python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import pyatspi' 2>/dev/null; then
        python=$p
        break
    fi
done
[[ -n "$python" ]] || { echo "SKIPPED: no pyatspi (python3-pyatspi)" >&2; exit 77; }
[[ "${3:-}" == --inside ]] || enter_session 1280x800x24 "$1" "${2:-}"
build=$(cd "$1" && pwd)
dump=${2:-}
source "$(dirname "$0")/session.sh"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
"$launcher" --launch-immediately >/dev/null 2>&1 &
helpers+=($!)
tree() {
    "$python" "$(dirname "$0")/accessible_tree.py" "$@"
}
# said KEY: the text of KEY as the program reads it, without the quotes that keep its spaces
said() {
    local value
    value=$(text "$1")
    [[ "$value" == \"*\" ]] && value=${value:1:-1}
    printf '%s' "$value"
}
# unnamed TITLE WHAT [COMMAND]: fails listing what COMMAND of the tree reader (unnamed: the
# focusable controls and pictures) finds without a name in window TITLE
unnamed() {
    local found
    found=$(tree "${3:-unnamed}" "$1") || fail "$2: $found"
    [[ -z "$found" ]] || fail "controls of the $2 without a name:
$found"
}

start_program
wait_trace "window shown"
tree wait-window "$caption" >/dev/null || fail "the main window is not on the accessibility bus"
[[ -n "$dump" ]] && tree dump "$caption" > "$dump"
unnamed "$caption" "main window"

# Q, unassigned in a fresh home: its button is named by its legend alone.
key=$(said IDS_KEYBOARD_Q)
name=$(tree name-of "$caption" "$key") || fail "$name"
[[ "$name" == "$key" ]] || fail "the unassigned key is called \"$name\""

dialog=$(said COMPOSITE_CAPTION)
tree press "$caption" "$key" || fail "Q cannot be pressed"
tree wait-window "$dialog" >/dev/null || fail "the key dialog has no caption \"$dialog\""
unnamed "$dialog" "key dialog"

# The key name field is named, and says so when a click starts the capture.
field_name=$(said KEY_CAPTURE_NAME)
field=$(tree field "$dialog" "$field_name") || fail "$field"
[[ "$field" == "$field_name|" ]] || fail "the key name field says \"$field\""
centre=$(tree centre "$dialog" "$field_name") || fail "$centre"
xdotool mousemove ${centre% *} ${centre#* } click 1
listening="$field_name|$(said KEY_CAPTURE_LISTENING)"
for _ in $(seq 50); do
    field=$(tree field "$dialog" "$field_name")
    [[ "$field" == "$listening" ]] && break
    sleep 0.1
done
[[ "$field" == "$listening" ]] || fail "listening, the key name field says \"$field\""
[[ -n "$dump" ]] && tree dump "$dialog" >> "$dump"
xdotool key w
tree press "$dialog" "$(said MACRO_OK)" || fail "OK cannot be pressed"

# Now Q types W, and its button says so.
expected="$key$(said KEY_PROMPT_SET)$(said KEY_PROMPT_SINGLE)$(said IDS_KEYBOARD_W))"
for _ in $(seq 50); do
    name=$(tree name-of "$caption" "$key") || fail "$name"
    [[ "$name" == "$expected" ]] && break
    sleep 0.1
done
[[ "$name" == "$expected" ]] || fail "the assigned key is called \"$name\", not \"$expected\""

# The flip button enables six spare keys in place of F1 to F4, and back: in either state every
# focusable control and every button on show, enabled or not, is named, and the flip indicator
# says which state it is.
flip=$(said MAIN_FLIP_SECOND)
for state in 1 0; do
    tree press "$caption" "$flip" || fail "the flip button cannot be pressed"
    says=$(said MAIN_FLIP_STATE_$state)
    for _ in $(seq 50); do
        shown=$(tree name-of "$caption" "$says" 2>/dev/null) && break
        sleep 0.1
    done
    [[ "$shown" == "$says" ]] || fail "in flip state $state no indicator says \"$says\""
    [[ -n "$dump" ]] && tree dump "$caption" >> "$dump"
    unnamed "$caption" "main window in flip state $state"
    unnamed "$caption" "main window in flip state $state" unnamed-buttons
done
"$dist/rx07b" /Kill 2>/dev/null
wait_gone "${pids[0]}"
pids=()
echo "accessible: every focusable control named in both flip states; Q named \"$key\", then \"$name\""
