# Shared by the scripts that drive the real program on a virtual X display, called as
# `script [build folder] [output folder]` and sourcing this first with their own arguments: the
# script runs again inside xvfb-run, with `build` and `out` set (the output folder defaults to the
# script's name in the build folder). Then sets up a fresh home with the simulated keyboard, reads
# control rectangles from the skin's ini files and clicks them (tools/xdrive.sh); `main` must hold
# the main window's id before the first click.

if [[ "${1:-}" != --inside ]]; then
    root=$(cd "$(dirname "$0")/.." && pwd)
    build=$(cd "${1:-$root/build}" && pwd)
    out=${2:-$build/$(basename "$0" .sh)}
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" --inside "$build" "$out"
fi
build=$2
out=$3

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
shot() {  # shot NAME: the whole screen into the output folder
    import -window root "$out/$1.png"
    echo "$out/$1.png"
}
# The program ($pid, if the script started one) and the fresh home end with the script.
end_program() {
    [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null || true
    rm -rf "$home"
}
trap end_program EXIT
# A window manager, so that Minimize has someone to ask, and a tray for the program's icon; both
# end with the script too.
start_desktop() {
    openbox --sm-disable &
    wm=$!
    trayer --edge top --align right --widthtype request --height 24 &
    tray=$!
    trap end_desktop EXIT
}
end_desktop() {
    kill "$tray" "$wm" 2>/dev/null || true
    end_program
}
