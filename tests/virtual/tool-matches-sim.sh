#!/usr/bin/env bash
# The tool on the real device path (hidapi, fake hidraw nodes of the virtual keyboard) does
# what it does against RX07B_DEVICE=sim: each command, run on two copies of one memory file,
# gives the same exit code, output and files, and leaves the same memory behind.
#
#   tests/virtual/tool-matches-sim.sh BUILD_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
tool=$build/dist/rx07b-tool
export RX07B_BUILD_DIR=$build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset RX07B_DEVICE

# run WAY NAME ARGS...: the tool against one side's memory; output, exit code and the memory
# afterwards in $work/WAY/NAME.*. File arguments name files in the side's own folder.
run() {
    local way=$1 name=$2
    shift 2
    local dir=$work/$way code=0
    (
        cd "$dir"
        if [[ $way == sim ]]; then
            RX07B_DEVICE=sim RX07B_SIM_STATE=$dir/memory.bin "$tool" "$@"
        else
            RX07B_SIM_STATE=$dir/memory.bin "$root/scripts/with-virtual-keyboard" "$tool" "$@"
        fi
    ) </dev/null >"$dir/$name.out" 2>&1 || code=$?
    echo "$code" >"$dir/$name.code"
    cp "$dir/memory.bin" "$dir/$name.memory"
}

failures=0
same() {  # same FILE...: each file is byte for byte the same on both sides
    local file
    for file in "$@"; do
        if ! cmp -s "$work/sim/$file" "$work/virtual/$file"; then
            echo "differs: $file" >&2
            diff <(od -c "$work/sim/$file" | head -40) <(od -c "$work/virtual/$file" | head -40) >&2 || true
            failures=$((failures + 1))
        fi
    done
}
step() {  # step NAME ARGS...: the command on both sides, then everything it gave compared
    local name=$1
    run sim "$@"
    run virtual "$@"
    same "$name.out" "$name.code" "$name.memory"
}

# One memory file that is not the factory's: another profile's lighting changed, and in profile 1
# two keys send what their neighbours send (the memory file's layout: korvel/SIM_STATE.md).
mkdir -p "$work/seed" "$work/sim" "$work/virtual"
seed=$work/seed/memory.bin
RX07B_DEVICE=sim RX07B_SIM_STATE=$seed "$tool" lighting set 2 mode 3 >/dev/null
RX07B_DEVICE=sim RX07B_SIM_STATE=$seed "$tool" lighting set 2 colour 10,200,30 >/dev/null
readonly matricesAt=192 defaultMatrixAt=1328 entrySize=3
for key in 10 20; do
    dd if="$seed" of="$seed" bs=1 count=$entrySize conv=notrunc status=none \
        skip=$((defaultMatrixAt + (key + 1) * entrySize)) seek=$((matricesAt + key * entrySize))
done
cp "$work/seed/memory.bin" "$work/sim/memory.bin"
cp "$work/seed/memory.bin" "$work/virtual/memory.bin"

step backup backup backup.vnp
same backup.vnp
step check check backup.vnp
step dump dump --json backup.vnp
step settings settings
step matrix matrix 1
step lighting-show lighting show
step lighting-set lighting set 1 brightness 3
step lighting-bad lighting set 1 mode 99
step profile profile 2
step restore restore backup.vnp
step after backup after.vnp
same after.vnp

# The comparison means something only if the commands did their work.
grep -q '"SingleKey"' "$work/virtual/dump.out" ||
    { echo "dump --json shows no key assignment" >&2; failures=$((failures + 1)); }
[[ $(cat "$work/virtual/backup.code") == 0 && $(cat "$work/virtual/restore.code") == 0 ]] ||
    { echo "backup or restore failed on the virtual keyboard" >&2; failures=$((failures + 1)); }
if cmp -s "$work/seed/memory.bin" "$work/virtual/lighting-set.memory"; then
    echo "lighting set changed nothing" >&2
    failures=$((failures + 1))
fi
exit $((failures > 0))
