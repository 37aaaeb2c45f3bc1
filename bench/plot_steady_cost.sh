#!/bin/sh
# The window's steady cost with the side panel on its Data tab and on its
# Plot tab, alternately, R rounds of S seconds each: CPU time of the gzsim
# process's threads from /proc/PID/task/*/schedstat (nanoseconds, where
# /proc/PID/stat counts 10 ms steps, too coarse for a steady window; a
# thread that ends within the S seconds is left out), on an X server of its
# own (Xvfb), in a fresh data and configuration directory each run.
#
#   bench/plot_steady_cost.sh [--seconds S] [--rounds R] GZSIM
#
# Needs Xvfb and xdotool. S defaults to 60, R to 2.
set -eu

usage() { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; }
seconds=60
rounds=2
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --seconds) seconds=${2:-}; shift 2 || true ;;
        --rounds) rounds=${2:-}; shift 2 || true ;;
        *) break ;;
    esac
done
for n in "$seconds" "$rounds"; do
    case "$n" in
        '' | *[!0-9]* | 0) echo "plot_steady_cost.sh: --seconds and --rounds take a whole number above 0" >&2; exit 2 ;;
    esac
done
[ $# -eq 1 ] || { usage >&2; exit 2; }
gzsim=$(realpath "$1")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "plot_steady_cost.sh: $tool is not installed" >&2; exit 2; }
done

own_x_name=plot_steady_cost.sh
. "$(dirname "$0")/own_x_server.sh"

# Nanoseconds on a CPU of a process's threads so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }

# One run: the panel on tab $1 (0 Data, 3 Plot), steady for S seconds
# after the power-on; prints the share of a core.
measure() {
    rm -rf "$work/run" && mkdir -p "$work/run/config/gzsim"
    printf '[General]\nversion=1\n\n[panel]\ntab=%s\n' "$1" >"$work/run/config/gzsim/window.ini"
    XDG_CONFIG_HOME="$work/run/config" SDL_AUDIODRIVER=dummy \
        "$gzsim" --data-dir "$work/run" --runtime-dir "$work/run" >/dev/null 2>&1 &
    app=$!
    # The power-on's splash, and the ten seconds after it that the plot's
    # window of time takes to hold a force that no longer moves.
    sleep 16
    before=$(cpu_ns "$app")
    sleep "$seconds"
    after=$(cpu_ns "$app")
    kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
    app=
    awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN { printf "%.3f", (b - a) / 1e7 / s }'
}

data=
plot=
for round in $(seq "$rounds"); do
    data="$data $(measure 0) %"
    plot="$plot $(measure 3) %"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "steady, Data tab: $data of a core over $seconds s each"
echo "steady, Plot tab: $plot of a core over $seconds s each"
