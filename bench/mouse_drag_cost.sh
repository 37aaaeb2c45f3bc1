#!/bin/bash
# What the window costs while the mouse drags the force slider: on an X
# server of its own (Xvfb, 1366 x 768), xdotool presses the button on the
# slider's handle and moves the pointer 3 pixels every 50 ms up and down
# the groove; CPU as utime + stime of the gzsim process from /proc.
#
#   bench/mouse_drag_cost.sh [--seconds S] [--at X Y] [--plot] GZSIM
#
# X Y: the handle's place on the screen at the start (default 830 500, where
# a first start with no remembered window puts it on this machine); the
# pointer moves between Y-190 and Y+190. The run's trace (a line a tick)
# shows that the handle followed the pointer: a press beside the handle
# only pages the slider, and that is reported as a failure. --plot: the side
# panel shows its Plot tab (as window_cost.sh --plot). Needs Xvfb and xdotool.
set -eu

usage() { sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; }
seconds=20
x=830
y=500
plot=0
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --seconds) seconds=${2:-}; shift 2 || true ;;
        --at) x=${2:-}; y=${3:-}; shift 3 || true ;;
        --plot) plot=1; shift ;;
        *) break ;;
    esac
done
for v in "$seconds" "$x" "$y"; do
    case "$v" in '' | *[!0-9]*) echo "mouse_drag_cost.sh: whole numbers expected" >&2; exit 2 ;; esac
done
[ $# -eq 1 ] || { usage >&2; exit 2; }
gzsim=$(realpath "$1")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "mouse_drag_cost.sh: $tool is not installed" >&2; exit 2; }
done

own_x_name=mouse_drag_cost.sh
. "$(dirname "$0")/own_x_server.sh"

mkdir -p "$work/run/config/gzsim"
# The panel's fourth tab is the plot.
if [ "$plot" = 1 ]; then printf '[General]\nversion=1\n\n[panel]\ntab=3\n' >"$work/run/config/gzsim/window.ini"; fi
XDG_CONFIG_HOME="$work/run/config" SDL_AUDIODRIVER=dummy \
    "$gzsim" --data-dir "$work/run" --runtime-dir "$work/run" --trace "$work/run/trace.csv" >"$work/run/out.txt" 2>&1 &
app=$!
xdotool search --sync --onlyvisible --pid "$app" >/dev/null
sleep 5  # the power-on and its splash

hz=$(getconf CLK_TCK)
cpu() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$app/stat"; }
xdotool mousemove "$x" "$y"
sleep 0.2
xdotool mousedown 1
sleep 0.5
at=$y
step=3
before=$(cpu)
start=$(date +%s%N)
for ((i = 0; i < seconds * 20; i++)); do
    at=$((at + step))
    if [ $at -gt $((y + 190)) ] || [ $at -lt $((y - 190)) ]; then
        step=$((-step))
        at=$((at + 2 * step))
    fi
    xdotool mousemove "$x" "$at"
    sleep 0.05
done
after=$(cpu)
end=$(date +%s%N)
xdotool mouseup 1
kill "$app" && wait "$app" 2>/dev/null || true
app=
# Dragged, the force takes a new value nearly every tick; a press beside the
# handle pages it a few times at most.
forces=$(awk -F, 'NR > 1 { print $3 }' "$work/run/trace.csv" | sort -u | wc -l)
if [ "$forces" -lt $((seconds * 5)) ]; then
    echo "mouse_drag_cost.sh: the handle did not follow the pointer ($forces forces in $seconds s; is the handle at $x $y? give --at X Y)" >&2
    exit 1
fi
awk -v a="$before" -v b="$after" -v ms=$(((end - start) / 1000000)) -v hz="$hz" -v moves=$((seconds * 20)) 'BEGIN {
    printf "force dragged by the mouse: %.2f %% of a core over %.1f s (%.0f moves a second)\n",
        100 * (b - a) / hz / (ms / 1000), ms / 1000, moves / (ms / 1000)
}'
