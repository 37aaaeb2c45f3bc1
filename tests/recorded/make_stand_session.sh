#!/bin/sh
# Makes stand_session.gzs here again: two and a half minutes in the window,
# driven by real X input (xdotool) on an X server of its own, recorded with
# --record, beside a running gzstand: the force dragged with the mouse and
# moved with the keys, readings sent and stored, the data memory screen,
# soft keys and the test mode changed in the menu, a LOAD test against the
# stand, the gauge held off and switched on again. The lines the gauge sent
# are kept as stand_session.data-out, the readings it stored at the end as
# stand_session.dump-memory; the test suite replays the recording headless
# (replay.cmake) and compares both.
# Usage: tests/recorded/make_stand_session.sh BUILD_DIR
#   (under xvfb-run -s "-screen 0 1600x1000x24": the slider's place below
#   is where a first start lays the window out on that screen)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
chmod 700 "$work"
mkdir "$work/data" "$work/config"
stand=""
gauge=""
trap 'kill $stand $gauge 2>/dev/null; rm -rf "$work"' EXIT
# DATA and SAVE on the soft keys, a LOAD test's target and speed ready.
printf 'softkey1_action 1167\nsoftkey2_action 1169\ntarget_load 50\nload_test_speed 600\nreading 30.5 12.34 1\n' \
  > "$work/session.settings"
"$build/tests/gz_scenario_settings" "$work/session.settings" "$work/data/Settingsdata.bin" "$work/data/Memorydata.bin"
rm -f "$here"/stand_session*
"$build/tools/gzstand/gzstand" --runtime-dir "$work" --quiet &
stand=$!
XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy "$build/gzsim" --record "$here/stand_session.gzs" \
  --data-dir "$work/data" --runtime-dir "$work" --data-out "$here/stand_session.data-out" &
gauge=$!
window=$(xdotool search --sync --onlyvisible --name gzsim | head -1)
xdotool windowfocus --sync "$window"
key() { xdotool key --window "$window" "$@"; }
hold() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; }
press() { hold "$1" 0.15; sleep "${2:-0.5}"; }
# The slider's handle from -1258 upwards, by the mouse, in small moves.
drag() {
  xdotool mousemove 1086 628 mousedown 1
  for y in 620 600 580 560 540 520 500 480 470 460; do
    xdotool mousemove 1086 $y; sleep 0.1
  done
  xdotool mouseup 1
}
sleep 5                      # power-on
drag; sleep 2
press a                      # DATA
press d 2                    # SAVE
key Up Up Up; sleep 1
press a; press d 2
key Page_Down Page_Down; sleep 1
press space 2                # zero
press a; press d 3
key Home; sleep 2
# MEMORY / DISPLAY: the data memory screen, up and down, back
press s; press space; press space
press d; press d 2
press s 1; press s 1; press space 1; press space 2
press a 1; press a 2
# KEYS / SOFTKEY 1: the start/stop action; SOFTKEY 2: the return action
press space; press space; press space
press d; press space
press d; press space; press space; press space; press space; press space
press a
press space
press d; press space; press space; press space; press space
press a 1
press a 1
# TESTS / TEST MODE: LOAD, and out of the menu to the test screen
press s; press s
press d; press d; press space
press a 1; press a 1; press a 3
# A LOAD test against the stand to its result, the stand back to 0
press a 8
press d 8
# Held off, and on again
hold s 3.6; sleep 3
press s 8
# Back to the main screen: TESTS / TEST MODE: OFF
press s; press space; press space; press space
press d; press d; press s
press a 1; press a 1; press a 3
drag; sleep 3
press a 3                    # start/stop has no test to start: nothing
key Up; sleep 15             # a quiet while: the session past two minutes
key Escape
wait "$gauge"
gauge=""
XDG_CONFIG_HOME="$work/config" "$build/gzsim" --dump-memory --data-dir "$work/data" > "$here/stand_session.dump-memory"
ls -l "$here"/stand_session*
