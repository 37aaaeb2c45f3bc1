# Sourced by the window benchmarks: an X server of their own (Xvfb,
# 1366 x 768) on the first free display from :90 on, a work directory, and
# the cleanup of both and of the program measured ($app) on exit.
#
#   own_x_name=NAME; . "$(dirname "$0")/own_x_server.sh"   # sets DISPLAY, work, xvfb, app

work=$(mktemp -d "${TMPDIR:-/tmp}/$own_x_name.XXXXXX")
xvfb=
app=
# Every step runs whatever the one before gave: the scripts run with set -e,
# and a program ended here reports its signal through wait, which stopped
# the cleanup before the X server and left it running.
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

number=90
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
tries=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "$own_x_name: Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
