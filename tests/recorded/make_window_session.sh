#!/bin/sh
# Makes window_session.gzs here again: a short session in the window, driven
# by real X input (xdotool) on an X server of its own, recorded with
# --record; the lines the gauge sent are kept as window_session.data-out.
# The test suite replays the recording headless (replay.cmake).
# Usage: tests/recorded/make_window_session.sh BUILD_DIR   (under xvfb-run)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
mkdir "$work/data" "$work/config"
# DATA on the left soft key, one reading stored.
printf 'softkey1_action 1167\nreading 30.5 12.34 1\n' > "$work/session.settings"
"$build/tests/gz_scenario_settings" "$work/session.settings" "$work/data/Settingsdata.bin" "$work/data/Memorydata.bin"
rm -f "$here"/window_session*
XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy "$build/gzsim" --record "$here/window_session.gzs" \
  --data-dir "$work/data" --runtime-dir "$work" --data-out "$here/window_session.data-out" &
gauge=$!
window=$(xdotool search --sync --onlyvisible --name gzsim | head -1)
xdotool windowfocus --sync "$window"
key() { xdotool key --window "$window" "$@"; }
hold() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; }
sleep 4                      # power-on
key Up Up Up Up Up; sleep 0.5
hold a 0.15; sleep 0.5       # DATA
key Page_Up; sleep 0.5
hold a 0.15; sleep 0.5       # DATA again
hold d 0.15; sleep 1         # the data memory screen
hold space 0.15; sleep 0.5
hold s 0.15; sleep 1         # back
hold s 0.15; sleep 0.5       # the menu
hold space 0.15; sleep 0.3
hold space 0.15; sleep 0.5
hold a 0.15; sleep 0.5
key ctrl+r; sleep 4          # the battery out and back
key Home; sleep 0.3
key Page_Down Page_Down; sleep 0.5
hold a 0.15; sleep 0.5       # DATA in compression
key Escape
wait "$gauge"
ls -l "$here"
