# Shared by the scripts that drive the real program on a virtual X display: sourced after
# `build`, `out` and the main window's id in `main` are known (`main` before the first click).
# Sets up a fresh home with the simulated keyboard, reads control rectangles from the skin's ini
# files and clicks them (tools/xdrive.sh).

dist=$build/dist
home=$(mktemp -d)
export RX07B_DEVICE=sim RX07B_SIM_STATE=$out/sim-state.bin
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
rm -f "$RX07B_SIM_STATE"
mainini=$dist/Skins/Main.ini
dlgini=$dist/Skins/Composite.ini

# shellcheck source=tools/xdrive.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdrive.sh"
caption=$(main_caption "$dist")

fail() {
    echo "$1" >&2
    exit 1
}
# A window manager, so that Minimize has someone to ask, and a tray for the program's icon; both,
# the program ($pid) and the fresh home end with the script.
start_desktop() {
    openbox --sm-disable &
    wm=$!
    trayer --edge top --align right --widthtype request --height 24 &
    tray=$!
    trap end_desktop EXIT
}
end_desktop() {
    [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null || true
    kill "$tray" "$wm" 2>/dev/null || true
    rm -rf "$home"
}
