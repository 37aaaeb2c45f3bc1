#!/bin/sh
# What the window costs under its own X server (Xvfb): CPU (utime + stime
# of the gzsim process, from /proc) and memory (VmRSS, VmHWM) over S seconds
# with a steady force, with a force that jumps anywhere every tick and with
# one dragged along as by the mouse (a scenario run in the window sets the
# slider before every tick), and with the force keys pressed every 50 ms
# (xdotool, no scenario); the time from
# launch to the splash; and the time from a key press (xdotool) to the
# display's change on the X server. Beside them, the same CPU measure of a
# bare Qt window with a 50 ms timer (build/bench/qt_timer_floor, when built):
# what any window ticking at the gauge's rate costs on this machine.
#
#   bench/window_cost.sh [--seconds S] [--plot] GZSIM
#
# With --plot the side panel shows its Plot tab (remembered in the window's
# settings, as a user leaves it), which then draws every case.
#
# Needs Xvfb, xdotool, a C compiler and the Xlib headers (for
# window_probe.c). S defaults to 30.
set -eu

usage() { sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; }
seconds=30
plot=0
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --seconds) seconds=${2:-}; shift 2 || true ;;
        --plot) plot=1; shift ;;
        *) break ;;
    esac
done
case "$seconds" in
    '' | *[!0-9]* | 0) echo "window_cost.sh: --seconds takes a whole number above 0" >&2; exit 2 ;;
esac
[ $# -eq 1 ] || { usage >&2; exit 2; }
gzsim=$(realpath "$1")
for tool in Xvfb xdotool cc; do
    command -v "$tool" >/dev/null || { echo "window_cost.sh: $tool is not installed" >&2; exit 2; }
done

own_x_name=window_cost.sh
. "$(dirname "$0")/own_x_server.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
ticks_per_second=$(getconf CLK_TCK)
# CPU seconds (user + system) of a process so far.
cpu_of() { awk -v hz="$ticks_per_second" '{ sub(/^.*\) /, ""); printf "%.2f\n", ($12 + $13) / hz }' "/proc/$1/stat"; }
memory_of() { awk '/^VmRSS|^VmHWM/ { printf "%s %d MB  ", $1, $2 / 1024 }' "/proc/$1/status"; }

# Starts gzsim in a fresh data and config directory (keep_data=1: the data
# files of the run before), with the arguments given.
keep_data=0
launch() {
    [ "$keep_data" = 1 ] || rm -rf "$work/run"
    rm -f "$work/run/log.txt" && mkdir -p "$work/run/config/gzsim"
    # The panel's fourth tab is the plot.
    if [ "$plot" = 1 ] && [ ! -e "$work/run/config/gzsim/window.ini" ]; then
        printf '[General]\nversion=1\n\n[panel]\ntab=3\n' >"$work/run/config/gzsim/window.ini"
    fi
    XDG_CONFIG_HOME="$work/run/config" SDL_AUDIODRIVER=dummy \
        "$gzsim" --data-dir "$work/run" --runtime-dir "$work/run" --log "$work/run/log.txt" "$@" \
        >"$work/run/out.txt" 2>&1 &
    app=$!
}
stop() {
    kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
    app=
}
# Waits until the log has a line with the text; the ms it took from $1.
wait_log() {
    tries=0
    until grep -q "$2" "$work/run/log.txt" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 4000 ] || { echo "window_cost.sh: no '$2' in the log" >&2; exit 1; }
        sleep 0.002
    done
    echo $(($(now_ms) - $1))
}

# Launch to splash: the splash is drawn and shown right after the power-on
# logs "btExists" (it then holds the gauge for 3 s). The first launch reads
# the program and its libraries from disk and makes the data files; four
# more, with those files, show the usual time.
splash=
for run in 1 2 3 4 5; do
    [ -z "$app" ] || stop
    start=$(now_ms)
    if [ $run -gt 1 ]; then keep_data=1; fi
    launch
    splash="$splash $(wait_log "$start" btExists)"
done
keep_data=0
wait_log "$start" "firstLight 5" >/dev/null
window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
sleep 1

# Key to display, five times: xdotool presses D (the right gauge key: the
# unit soft key by default); window_probe reads the window's pixels about
# every millisecond until they change.
cc -O2 -o "$work/window_probe" "$(dirname "$0")/window_probe.c" -lX11
key_times=
for press in 1 2 3 4 5; do
    probe=$("$work/window_probe" "$window" 2000 "xdotool key --window $window d 2>/dev/null")
    key_times="$key_times ${probe% *} (xdotool ${probe#* })"
    sleep 0.4
done

# CPU share and memory of the running gauge over S seconds, from 2 s on.
cost_of() {
    sleep 2
    before=$(cpu_of "$app")
    sleep "$seconds"
    after=$(cpu_of "$app")
    awk -v a="$before" -v b="$after" -v s="$seconds" -v m="$(memory_of "$app")" -v what="$1" \
        'BEGIN { printf "%-24s %.2f %% of a core over %d s; %s\n", what ":", 100 * (b - a) / s, s, m }'
}

# Steady force: the gauge as it is.
steady=$(cost_of "steady force")
stop

# Moving force: a scenario in the window sets a new slider position before
# every tick.
awk -v n=$((seconds * 20 + 100)) 'BEGIN {
    printf "wait 3200\n"
    for (i = 1; i <= n; i++) printf "slider %d\nwait 50\n", (i * 7919) % 27001 - 13500
}' >"$work/moving.gzs"
launch --script "$work/moving.gzs"
wait_log "$(now_ms)" "firstLight 5" >/dev/null
moving=$(cost_of "moving force")
stop

# Dragged force: as a mouse drags the slider, a step of 137 positions
# (about 0.5 % of the slider) before every tick, from one end to the other
# and back.
awk -v n=$((seconds * 20 + 100)) 'BEGIN {
    printf "wait 3200\n"
    p = -13500; d = 137
    for (i = 1; i <= n; i++) {
        p += d
        if (p > 13500 || p < -13500) { d = -d; p += 2 * d }
        printf "slider %d\nwait 50\n", p
    }
}' >"$work/dragged.gzs"
launch --script "$work/dragged.gzs"
wait_log "$(now_ms)" "firstLight 5" >/dev/null
dragged=$(cost_of "dragged force")
stop

# Force moved by hand, with no scenario running in the window: real X key
# presses of the force keys (Up/Down, 100 slider positions each) every
# 50 ms, up across the slider and back, as the mouse drags it.
launch
wait_log "$(now_ms)" "firstLight 5" >/dev/null
window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
keys=$(awk -v n=$(((seconds + 4) * 20)) 'BEGIN {
    up = 1; run = 135
    for (i = 0; i < n; i++) {
        printf "%s ", up ? "Up" : "Down"
        if (--run == 0) { up = !up; run = 270 }
    }
}')
# shellcheck disable=SC2086
xdotool key --window "$window" --delay 50 $keys 2>/dev/null &
typist=$!
by_hand=$(cost_of "force moved by keys")
kill "$typist" 2>/dev/null && wait "$typist" 2>/dev/null || true
stop

# The floor: a bare Qt window with a 50 ms timer, on the same X server.
floor=
floor_program="$(dirname "$gzsim")/bench/qt_timer_floor"
if [ -x "$floor_program" ]; then
    "$floor_program" >/dev/null 2>&1 &
    app=$!
    floor=$(cost_of "bare Qt, 50 ms timer")
    stop
fi

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "launch to splash:       $splash ms (first launch, then four more)"
echo "key to display change:  $key_times ms (-1: none within 2 s)"
echo "$steady"
echo "$moving"
echo "$dragged"
echo "$by_hand"
if [ -n "$floor" ]; then echo "$floor"; fi
