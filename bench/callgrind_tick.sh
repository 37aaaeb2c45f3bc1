#!/bin/sh
# Instructions (callgrind) of one headless main tick with a force that changes
# every tick, for one or more gzsim binaries.
#
#   bench/callgrind_tick.sh [-n TICKS] GZSIM [GZSIM...]
#
# For each binary: run a scenario of power-on then TICKS x (`slider P` with P
# moving, `wait 50`), and the same power-on alone; the difference of the two
# instruction totals divided by TICKS is the cost of one tick. Needs valgrind.
set -eu

usage() { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; }
ticks=200
case "${1:-}" in
    -h | --help) usage; exit 0 ;;
    -n) ticks=${2:-}; shift 2 || true ;;
esac
case "$ticks" in
    '' | *[!0-9]* | 0) echo "callgrind_tick.sh: -n takes a number of ticks above 0" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || { usage >&2; exit 2; }
command -v valgrind >/dev/null || { echo "callgrind_tick.sh: valgrind is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/callgrind_tick.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Power-on with its 3 s splash, then two ticks on the main screen.
printf 'slider 2000\nwait 3200\n' >"$work/poweron.gzs"
cp "$work/poweron.gzs" "$work/moving.gzs"
# Positions spread over the whole slider, so every tick shows a new force.
awk -v n="$ticks" 'BEGIN {
    for (i = 1; i <= n; i++) printf "slider %d\nwait 50\n", (i * 7919) % 27001 - 13500
}' >>"$work/moving.gzs"

# Total instructions of gzsim running one scenario.
instructions() {
    rm -rf "$work/data" && mkdir -p "$work/data"
    SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$work/out" \
        "$1" --headless --data-dir "$work/data" --runtime-dir "$work/data" --script "$2" \
        >/dev/null 2>"$work/valgrind.log" || { cat "$work/valgrind.log" >&2; exit 1; }
    awk '/^(summary|totals):/ { print $2; exit }' "$work/out"
}

for gzsim in "$@"; do
    base=$(instructions "$gzsim" "$work/poweron.gzs")
    moving=$(instructions "$gzsim" "$work/moving.gzs")
    echo "$gzsim: $(( (moving - base) / ticks )) instructions a tick ($ticks ticks; power-on alone $base)"
done
