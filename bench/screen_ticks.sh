#!/bin/sh
# Cost of one headless tick on each screen (main, average, menu, memory with
# 99 readings, test with a LOAD test set), with a steady force and with a
# force that changes every tick: instructions (callgrind, the default), or
# with --wall the wall and CPU time of TICKS ticks as times real time.
#
#   bench/screen_ticks.sh [-n TICKS] [--wall] GZSIM
#
# Each case runs twice, power-on and the way to the screen alone, then the
# same followed by TICKS ticks; the difference is the ticks' cost. The
# settings come from gz_scenario_settings (beside gzsim in tests/, or
# $GZ_SCENARIO_SETTINGS). TICKS defaults to 200 (callgrind) or 72000, one
# simulated hour (--wall).
set -eu

usage() { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; }
ticks=
wall=false
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        -n) ticks=${2:-}; shift 2 || true ;;
        --wall) wall=true; shift ;;
        *) break ;;
    esac
done
[ -n "$ticks" ] || { $wall && ticks=72000 || ticks=200; }
case "$ticks" in
    '' | *[!0-9]* | 0) echo "screen_ticks.sh: -n takes a number of ticks above 0" >&2; exit 2 ;;
esac
[ $# -eq 1 ] || { usage >&2; exit 2; }
gzsim=$1
settings_tool=${GZ_SCENARIO_SETTINGS:-$(dirname "$gzsim")/tests/gz_scenario_settings}
[ -x "$settings_tool" ] || { echo "screen_ticks.sh: no gz_scenario_settings at $settings_tool (set GZ_SCENARIO_SETTINGS)" >&2; exit 2; }
$wall || command -v valgrind >/dev/null || { echo "screen_ticks.sh: valgrind is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/screen_ticks.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The settings a screen starts from, as gz_scenario_settings reads them.
settings_of() {
    case "$1" in
        average) echo "mode 1016" ;;
        memory)
            echo "softkey2_action 1171"  # STATS on the right soft key
            awk 'BEGIN { for (i = 0; i < 99; i++) printf "reading %d %.1f %d\n", i, i / 10, i % 3 }' ;;
        test) printf 'test_mode 1053\nsoftkey1_action 1172\nsoftkey2_action 1173\n' ;;
    esac
}

# Power-on with its splash and the way to the screen.
prefix_of() {
    printf 'slider 2000\nwait 3200\n'
    case "$1" in
        menu) echo "click middle" ;;
        memory) echo "click right" ;;
        test) printf 'stream 10 1 0xB00 0\nwait 50\n' ;;
    esac
}

# TICKS ticks: one long wait, or before every tick a new slider position
# (spread over the whole slider) or, on the test screen, the stand's
# message (the same one while steady, as a stand keeps streaming).
ticks_of() {
    awk -v n="$ticks" -v screen="$1" -v moving="$2" 'BEGIN {
        if (screen != "test" && !moving) { printf "wait %d\n", 50 * n; exit }
        for (i = 1; i <= n; i++) {
            if (screen == "test") {
                f = moving ? ((i * 7919) % 2001 - 1000) / 10 : 10
                t = moving ? (i % 500) / 10 : 1
                printf "stream %.1f %.1f 0xB00 0\nwait 50\n", f, t
            } else {
                printf "slider %d\nwait 50\n", (i * 7919) % 27001 - 13500
            }
        }
    }'
}

# Runs gzsim on a scenario in a fresh data directory with the screen's
# settings; prints its instruction total, or with --wall its wall and CPU
# seconds.
run() {
    rm -rf "$work/data" && mkdir -p "$work/data"
    settings_of "$1" >"$work/settings"
    [ -s "$work/settings" ] && "$settings_tool" "$work/settings" "$work/data/Settingsdata.bin" "$work/data/Memorydata.bin"
    if $wall; then
        SDL_AUDIODRIVER=dummy /usr/bin/time -f '%e %U %S' -o "$work/time" \
            "$gzsim" --headless --data-dir "$work/data" --runtime-dir "$work/data" --script "$2" >/dev/null
        awk '{ print $1, $2 + $3 }' "$work/time"
    else
        SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$work/out" \
            "$gzsim" --headless --data-dir "$work/data" --runtime-dir "$work/data" --script "$2" \
            >/dev/null 2>"$work/valgrind.log" || { cat "$work/valgrind.log" >&2; exit 1; }
        awk '/^(summary|totals):/ { print $2; exit }' "$work/out"
    fi
}

$wall && echo "screen  force   ticks  wall s  cpu s  x real time (wall)  x real time (cpu)" ||
    echo "screen  force   instructions a tick ($ticks ticks)"
for screen in main average menu memory test; do
    prefix_of "$screen" >"$work/base.gzs"
    base=$(run "$screen" "$work/base.gzs")
    for force in steady moving; do
        moving=0
        [ "$force" = moving ] && moving=1
        { prefix_of "$screen"; ticks_of "$screen" "$moving"; } >"$work/ticks.gzs"
        full=$(run "$screen" "$work/ticks.gzs")
        if $wall; then
            echo "$base $full" | awk -v s="$screen" -v f="$force" -v n="$ticks" '{
                w = $3 - $1; c = $4 - $2; sim = n * 0.05
                printf "%-7s %-7s %6d  %6.2f  %5.2f  %18.0f  %17.0f\n", s, f, n, w, c, (w > 0 ? sim / w : 0), (c > 0 ? sim / c : 0)
            }'
        else
            printf '%-7s %-7s %d\n' "$screen" "$force" $(((full - base) / ticks))
        fi
    done
done
