#!/bin/sh
# The window's answer to the keyboard while the machine is busy: N
# processes that spin (default 2, one a core here) run beside the window on
# its own X server (Xvfb). Reports the time from a key press (xdotool) to
# the display's change on the X server, ten times, and what a force key
# held for H seconds (X's own key repeat) does after its release: how long
# the force still changed afterwards (from the window's --trace), which
# should be never. The key's time is from its XTEST event to the change
# (key_probe.c), without the cost of starting xdotool; the probe sleeps
# until the server reports drawing in the window, or with --poll reads the
# whole window every millisecond (the first way, whose reads load the X
# server).
#
#   bench/key_under_load.sh [--load N] [--hold H] [--poll] GZSIM
#
# Needs Xvfb, xdotool, a C compiler, the Xlib headers, libXtst and
# libXdamage.
set -eu

usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; }
load=2
hold=3
poll=
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --poll) poll=--poll; shift ;;
        --load) load=${2:-}; shift 2 || true ;;
        --hold) hold=${2:-}; shift 2 || true ;;
        *) break ;;
    esac
done
case "$load$hold" in
    '' | *[!0-9]*) echo "key_under_load.sh: --load and --hold take whole numbers" >&2; exit 2 ;;
esac
[ $# -eq 1 ] || { usage >&2; exit 2; }
gzsim=$(realpath "$1")
for tool in Xvfb xdotool cc; do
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

i=0
while [ $i -lt "$load" ]; do
    sh -c 'while :; do :; done' &
    spinners="$spinners $!"
    i=$((i + 1))
done
sleep 1

# D: the right gauge key, the unit soft key on the main screen; each press
# changes the display. Pressed at uneven spacing, some after seconds of quiet.
key_times=
for pause in 0.3 1.1 0.2 2.5 0.4 0.7 1.6 0.3 0.9 3.0; do
    key_times="$key_times $("$work/key_probe" $poll "$window" 2000 d)"
    sleep "$pause"
done

# A force key held: the force rises while it is held and must stand still
# from its release on. The last trace line's force, looked at every 20 ms.
force_now() { tail -n 1 "$work/trace.csv" | cut -d, -f3; }
xdotool keydown --window "$window" Up
sleep "$hold"
xdotool keyup --window "$window" Up
released=$(date +%s%N)
last_change=0
seen=$(force_now)
i=0
while [ $i -lt 150 ]; do
    sleep 0.02
    now=$(force_now)
    if [ "$now" != "$seen" ]; then
        seen=$now
        last_change=$((($(date +%s%N) - released) / 1000000))
    fi
    i=$((i + 1))
done
stop_load

echo "load: $load spinning processes${poll:+, the probe polling}; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "key to display change:  $key_times ms (-1: none within 2 s)"
if [ "$last_change" -eq 0 ]; then
    echo "force key held ${hold} s: nothing changed after its release (3 s looked at)"
else
    echo "force key held ${hold} s: the force still changed ${last_change} ms after its release"
fi
