#!/bin/sh
# The window's steady cost with the side panel on its Data tab and on its
# Plot tab, alternately, R rounds of S seconds each: CPU time of the gzsim
# process's threads from /proc/PID/task/*/schedstat (nanoseconds, where
# /proc/PID/stat counts 10 ms steps, too coarse for a steady window; a
# thread that ends within the S seconds is left out), on an X server of its
# own (Xvfb), in a fresh data and configuration directory each run.
#
#   bench/plot_steady_cost.sh [--seconds S] [--rounds R] [--dragged | --moving] GZSIM...
#
# --dragged: the force dragged instead of steady (a step of 137 slider
# positions before every tick, as window_cost.sh's dragged case), from its
# second sweep on, when the peaks hold; --moving: a force that jumps
# anywhere every tick (window_cost.sh's moving case). Each GZSIM given is
# measured in turn within every round (a build before a change beside it).
# Needs Xvfb and xdotool. S defaults to 60, R to 2.
set -eu

usage() { sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; }
seconds=60
rounds=2
force=steady
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --seconds) seconds=${2:-}; shift 2 || true ;;
        --rounds) rounds=${2:-}; shift 2 || true ;;
        --dragged) force=dragged; shift ;;
        --moving) force=moving; shift ;;
        *) break ;;
    esac
done
for n in "$seconds" "$rounds"; do
    case "$n" in
        '' | *[!0-9]* | 0) echo "plot_steady_cost.sh: --seconds and --rounds take a whole number above 0" >&2; exit 2 ;;
    esac
done
[ $# -ge 1 ] || { usage >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "plot_steady_cost.sh: $tool is not installed" >&2; exit 2; }
done

own_x_name=plot_steady_cost.sh
. "$(dirname "$0")/own_x_server.sh"

# Nanoseconds on a CPU of a process's threads so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }

# The moving force: the splash waited out, then a new slider position
# before every tick, for longer than a run: dragged a step at a time from
# one end of the slider to the other and back, or anywhere.
script=
if [ "$force" != steady ]; then
    script="$work/$force.gzs"
    awk -v n=$(((seconds + 20) * 20)) -v force="$force" 'BEGIN {
        printf "wait 3200\n"
        p = -13500; d = 137
        for (i = 1; i <= n; i++) {
            p += d
            if (p > 13500 || p < -13500) { d = -d; p += 2 * d }
            printf "slider %d\nwait 50\n", force == "dragged" ? p : (i * 7919) % 27001 - 13500
        }
    }' >"$script"
fi

# One run of build $1: the panel on tab $2 (0 Data, 3 Plot), for S seconds
# after the power-on; prints the share of a core.
measure() {
    rm -rf "$work/run" && mkdir -p "$work/run/config/gzsim"
    printf '[General]\nversion=1\n\n[panel]\ntab=%s\n' "$2" >"$work/run/config/gzsim/window.ini"
    XDG_CONFIG_HOME="$work/run/config" SDL_AUDIODRIVER=dummy \
        "$1" --data-dir "$work/run" --runtime-dir "$work/run" ${script:+--script "$script"} >/dev/null 2>&1 &
    app=$!
    # The power-on's splash, and the ten seconds after it that the plot's
    # window of time takes to hold a force that no longer moves (or that
    # the dragged force's first sweep takes to set its peaks).
    sleep 16
    before=$(cpu_ns "$app")
    sleep "$seconds"
    after=$(cpu_ns "$app")
    kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
    app=
    awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN { printf "%.3f", (b - a) / 1e7 / s }'
}

results=
for round in $(seq "$rounds"); do
    for gzsim in "$@"; do
        results="$results$(realpath "$gzsim") Data $(measure "$(realpath "$gzsim")" 0)
$(realpath "$gzsim") Plot $(measure "$(realpath "$gzsim")" 3)
"
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for gzsim in "$@"; do
    g=$(realpath "$gzsim")
    for tab in Data Plot; do
        printf '%s\n' "$results" | awk -v g="$g" -v tab="$tab" -v f="$force" -v s="$seconds" '
            $1 == g && $2 == tab { v = v " " $3 " %" }
            END { printf "%s, %s tab, %s:%s of a core over %d s each\n", f, tab, g, v, s }'
    done
done
