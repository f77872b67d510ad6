# Sourced first by the desktop tests, before they enter their own display and bus.

# need COMMAND:PACKAGE...: exits 77 (skipped) when a command is missing, naming its package.
need() {
    local c
    for c in "$@"; do
        command -v "${c%%:*}" >/dev/null || { echo "SKIPPED: no ${c%%:*} (${c#*:})" >&2; exit 77; }
    done
}
# enter_session SCREEN ARGS...: runs the script again on a virtual X display with a screen of
# SCREEN (WxHxDEPTH) and a private session bus, with ARGS and then --inside.
enter_session() {
    local screen=$1
    shift
    exec xvfb-run -a -s "-screen 0 $screen" dbus-run-session -- "$0" "$@" --inside
}
