#!/bin/sh
# Instructions the window spends on a tick with the force dragged (a step of
# 137 slider positions before every tick, as window_cost.sh's dragged case),
# whole process, all threads, under callgrind on an X server of its own
# (Xvfb): two runs, of N1 and N2 dragged ticks after the power-on, each
# ending with `close`; the difference of the totals over N2 - N1 is one
# tick, so the start and the close do not count. Repeatable whatever the
# machine's load, unlike the CPU shares of window_cost.sh; the X server's
# own work and the cost of waking are not in it.
#
#   bench/window_callgrind.sh [--plot] [--ticks N1 N2] GZSIM...
#
# --plot: the side panel on its Plot tab (as window_cost.sh --plot). Each
# GZSIM given is measured in turn (a build before a change beside it).
# Needs Xvfb, xdotool and valgrind. N1, N2 default to 40 and 240.
set -eu

usage() { sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; }
tab=0
n1=40
n2=240
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --plot) tab=3; shift ;;
        --ticks) n1=${2:-}; n2=${3:-}; shift 3 || true ;;
        *) break ;;
    esac
done
for n in "$n1" "$n2"; do
    case "$n" in '' | *[!0-9]*) echo "window_callgrind.sh: --ticks takes two whole numbers" >&2; exit 2 ;; esac
done
[ "$n2" -gt "$n1" ] || { echo "window_callgrind.sh: N2 must be above N1" >&2; exit 2; }
[ $# -ge 1 ] || { usage >&2; exit 2; }
for tool in Xvfb xdotool valgrind; do
    command -v "$tool" >/dev/null || { echo "window_callgrind.sh: $tool is not installed" >&2; exit 2; }
done

own_x_name=window_callgrind.sh
. "$(dirname "$0")/own_x_server.sh"

# The scenario: the splash waited out, n dragged ticks, close.
scenario() {
    awk -v n="$1" 'BEGIN {
        printf "wait 3200\n"
        p = -13500; d = 137
        for (i = 1; i <= n; i++) {
            p += d
            if (p > 13500 || p < -13500) { d = -d; p += 2 * d }
            printf "slider %d\nwait 50\n", p
        }
        printf "close\n"
    }' >"$work/drag$1.gzs"
}
scenario "$n1"
scenario "$n2"

# Total instructions of one run (gzsim runs gzsim-window in its place:
# callgrind follows the exec; the window's count is the largest, beside
# those of the short helper processes it starts).
total() {
    rm -rf "$work/run" "$work"/cg.* && mkdir -p "$work/run/config/gzsim"
    printf '[General]\nversion=1\n\n[panel]\ntab=%s\n' "$tab" >"$work/run/config/gzsim/window.ini"
    XDG_CONFIG_HOME="$work/run/config" SDL_AUDIODRIVER=dummy \
        valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/cg.%p.%n" \
        "$1" --data-dir "$work/run" --runtime-dir "$work/run" --script "$2" >/dev/null 2>"$work/vg.txt" &
    app=$!
    wait "$app" || { app=; echo "window_callgrind.sh: $1 failed:" >&2; tail -5 "$work/vg.txt" >&2; exit 1; }
    app=
    sed -n 's/^==[0-9]*== Collected : //p' "$work/vg.txt" | sort -n | tail -n 1
}

for gzsim in "$@"; do
    gzsim=$(realpath "$gzsim")
    a=$(total "$gzsim" "$work/drag$n1.gzs")
    b=$(total "$gzsim" "$work/drag$n2.gzs")
    awk -v a="$a" -v b="$b" -v n=$((n2 - n1)) -v g="$gzsim" -v tab="$tab" 'BEGIN {
        printf "%s (%s tab): %d instructions a dragged tick (%d and %d in all)\n",
            g, tab == 3 ? "Plot" : "Data", (b - a) / n, a, b
    }'
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
