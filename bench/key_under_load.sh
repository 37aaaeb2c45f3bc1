#!/bin/sh
# The window's answer to the keyboard while the machine is busy: N
# processes that spin (default 2, one a core here) run beside the window on
# its own X server (Xvfb); with --build they compile instead, each this
# tree's firmware sources one after another with the system's C++ compiler
# (-O2, no ccache), as a `make -jN` in a terminal does: a compiler's start,
# its memory and its caches, not a loop that lives in a core. Both run at
# the caller's priority (a user's build is not niced). Reports the time
# from a key press to the display's change on the X server, ten times, and
# what a force key held for H seconds (X's own key repeat) does after its
# release: how long the force still changed afterwards (from the window's
# --trace), which should be never. The key's time is from its XTEST event
# to the change (key_probe.c), without the cost of starting xdotool; the
# probe sleeps until the server reports drawing in the window, or with
# --poll reads the whole window every millisecond (the first way, whose
# reads load the X server).
#
# With --stall MS the window is stopped (SIGSTOP) for the last MS
# milliseconds of the hold and the key released meanwhile, as a window
# that could not keep up would be: the repeats X sent meanwhile wait in
# front of the release, and none of them may move the force.
#
#   bench/key_under_load.sh [--load N] [--build] [--hold H] [--stall MS] [--poll] GZSIM
#
# Needs Xvfb, xdotool, a C and a C++ compiler, the Xlib headers, libXtst and
# libXdamage.
set -eu

usage() { sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; }
load=2
hold=2
stall=0
poll=
build=
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --poll) poll=--poll; shift ;;
        --build) build=1; shift ;;
        --load) load=${2:-}; shift 2 || true ;;
        --hold) hold=${2:-}; shift 2 || true ;;
        --stall) stall=${2:-}; shift 2 || true ;;
        *) break ;;
    esac
done
case "$load:$hold:$stall" in
    :* | *::* | *: | *[!0-9:]*) echo "key_under_load.sh: --load, --hold and --stall take whole numbers" >&2; exit 2 ;;
esac
[ "$stall" -lt $((hold * 1000)) ] || { echo "key_under_load.sh: --stall must be shorter than the hold" >&2; exit 2; }
[ $# -eq 1 ] || { usage >&2; exit 2; }
gzsim=$(realpath "$1")
for tool in Xvfb xdotool cc ${build:+c++}; do
    command -v "$tool" >/dev/null || { echo "key_under_load.sh: $tool is not installed" >&2; exit 2; }
done

own_x_name=key_under_load.sh
. "$(dirname "$0")/own_x_server.sh"
spinners=
stop_load() {
    for p in $spinners; do kill "$p" 2>/dev/null || true; done
    spinners=
}
trap 'stop_load; cleanup' EXIT

cc -O2 -o "$work/key_probe" "$(dirname "$0")/key_probe.c" -lX11 -l:libXtst.so.6 -l:libXdamage.so.1
mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy "$gzsim" --data-dir "$work" --runtime-dir "$work" \
    --log "$work/log.txt" --trace "$work/trace.csv" >"$work/out.txt" 2>&1 &
app=$!
tries=0
until grep -q "firstLight 5" "$work/log.txt" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 3000 ] || { echo "key_under_load.sh: the gauge did not reach its main screen" >&2; exit 1; }
    sleep 0.005
done
window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 1

source_dir=$(cd "$(dirname "$0")/.." && pwd)
i=0
while [ $i -lt "$load" ]; do
    if [ -n "$build" ]; then
        # Each starts at another file, so the two are not in step.
        (
            cd "$source_dir"
            child=
            trap 'kill $child 2>/dev/null; exit 0' TERM
            skip=$i
            while :; do
                for source in firmware/*/*.cpp; do
                    if [ "$skip" -gt 0 ]; then skip=$((skip - 1)); continue; fi
                    c++ -std=c++20 -O2 -g -I. -c "$source" -o /dev/null 2>/dev/null &
                    child=$!
                    wait "$child" || true
                done
            done
        ) &
    else
        sh -c 'while :; do :; done' &
    fi
    spinners="$spinners $!"
    i=$((i + 1))
done
sleep 1

# D: the right gauge key, the unit soft key on the main screen; each press
# changes the display. Pressed at uneven spacing, some after seconds of quiet.
# Beside each, how long the window's threads together, and the X
# server's, were ready to run but waited for a core (the kernel's
# schedstat) from just before the probe started to just after it ended: a
# slow press with a long wait was the machine's scheduling, one without it
# the window's own work.
wait_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $2 } END { printf "%d", s / 1000 }'; }
waited_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1000 }'; }
key_times=
window_waits=
server_waits=
for pause in 0.3 1.1 0.2 2.5 0.4 0.7 1.6 0.3 0.9 3.0; do
    window_before=$(wait_us "$app")
    server_before=$(wait_us "$xvfb")
    key_times="$key_times $("$work/key_probe" $poll "$window" 2000 d)"
    window_waits="$window_waits $(waited_ms "$window_before" "$(wait_us "$app")")"
    server_waits="$server_waits $(waited_ms "$server_before" "$(wait_us "$xvfb")")"
    sleep "$pause"
done

# A force key held: the force rises while it is held and must stand still
# from its release on. Held through XTEST, as a keyboard is: X repeats it
# (xdotool's --window sends the window events of its own, which X never
# repeats, and a hold without repeats shows nothing). The last trace line's
# force, looked at every 20 ms. The press's own change, before X starts
# repeating, is one step. A hold whose force stopped rising before the
# release (no repeats, or the force at the end of its range) says nothing
# about the release, and fails.
force_now() { tail -n 1 "$work/trace.csv" | cut -d, -f3; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
start_force=$(force_now)
seen=$start_force
held_changes=0
step=
xdotool keydown Up
pressed=$(now_ms)
last_held_change=$pressed
while [ $(($(now_ms) - pressed)) -lt $((hold * 1000 - stall)) ]; do
    sleep 0.02
    now=$(force_now)
    if [ "$now" != "$seen" ]; then
        [ -n "$step" ] || step=$(awk -v a="$start_force" -v b="$now" 'BEGIN { d = b - a; print d < 0 ? -d : d }')
        seen=$now
        held_changes=$((held_changes + 1))
        last_held_change=$(now_ms)
    fi
done
held_force=$seen
if [ "$stall" -gt 0 ]; then
    kill -STOP "$app"
    # Stopped, the window ticks no more: the force it has shown so far.
    held_force=$(force_now)
    seen=$held_force
    sleep "$(awk -v ms="$stall" 'BEGIN { printf "%.3f", ms / 1000 }')"
    xdotool keyup Up
    released=$(now_ms)
    kill -CONT "$app"
else
    xdotool keyup Up
    released=$(now_ms)
fi
last_change=0
i=0
while [ $i -lt 150 ]; do
    sleep 0.02
    now=$(force_now)
    if [ "$now" != "$seen" ]; then
        seen=$now
        last_change=$(($(now_ms) - released))
    fi
    i=$((i + 1))
done
stop_load

kind=spinning
[ -z "$build" ] || kind=compiling
echo "load: $load $kind processes${poll:+, the probe polling}; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "key to display change:  $key_times ms (-1: none within 2 s)"
echo "waited for a core around each press: the window (its threads together)$window_waits ms;" \
    "the X server$server_waits ms"
stalled=
[ "$stall" -eq 0 ] || stalled=" (the window stopped for its last $stall ms, the key released meanwhile)"
before_release=$((released - stall - last_held_change))
echo "force key held ${hold} s$stalled: the force changed $held_changes times while held, from $start_force" \
    "to $held_force N, the last $before_release ms before the release"
if [ "$held_changes" -lt 3 ] || [ "$before_release" -gt 300 ]; then
    echo "key_under_load.sh: the held key's repeats did not move the force up to its release: the release was not tested" >&2
    exit 1
fi
# A repeat handled just before the release (or the stop) has moved the
# slider, and the tick after shows it: at most two steps (X repeats every
# 40 ms, the ticks are 50 ms apart), within the key-to-display target.
# More, or later, is the key acting after its release.
steps=$(awk -v a="$held_force" -v b="$seen" -v s="$step" 'BEGIN { d = b - a; if (d < 0) d = -d; printf "%.1f", d / s }')
if [ "$last_change" -eq 0 ]; then
    echo "force key released: nothing changed after its release (3 s looked at)"
elif [ "$last_change" -le 100 ] && awk -v n="$steps" 'BEGIN { exit !(n <= 2.05) }'; then
    echo "force key released: $steps steps shown ${last_change} ms after the release (the repeats before it), none later (3 s looked at)"
else
    echo "force key released: the force moved $steps steps after its release, the last ${last_change} ms after it"
    exit 1
fi
