#!/bin/sh
# The test commands:
#   scripts/test.sh         installs what is missing, builds the programs and
#                           the tests and runs the whole ordinary suite (the
#                           window tests under xvfb-run with real X input
#                           included), then prints the ten slowest tests
#   scripts/test.sh --all   the same, then the rest of the build (benchmarks,
#                           asset generator), the suite under AddressSanitizer +
#                           UndefinedBehaviorSanitizer, the threaded tests
#                           under ThreadSanitizer (scripts/sanitize.sh, in
#                           build-asan/ and build-tsan/) and a minute of each
#                           fuzz target (scripts/fuzz.sh, in build-fuzz/):
#                           what CI runs
# Further arguments go to the ordinary suite's ctest (e.g. -L menu).
# Times of both: docs/testing.md.
set -e
cd "$(dirname "$0")/.."
all=0
if [ "$1" = "--all" ]; then
  all=1
  shift
fi
case "$1" in
  -h|--help)
    sed -n '2,15s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
start=$(date +%s)
scripts/install-deps.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target test_programs
built=$(date +%s)

export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
# ctest's own output, kept to list the slowest tests whether or not all passed.
log=build/ctest-output.txt
exec 4>&1
status=$( { { scripts/ctest.sh build "$@"; echo $? >&3; } | tee "$log" >&4; } 3>&1 )
echo "The ten slowest tests (seconds):"
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$log" | sort -rn | head -10 |
  while read -r seconds name; do printf '%8s  %s\n' "$seconds" "$name"; done
echo "test.sh: built in $((built - start)) s, tests ran in $(($(date +%s) - built)) s"
[ "$status" = 0 ] || exit "$status"

if [ "$all" = 1 ]; then
  # Built though no test runs them, so that they cannot break unseen.
  cmake --build build -j"$(nproc)"
  # GZ_SANITIZERS=0 or GZ_FUZZ=0 leaves those runs out.
  if [ "${GZ_SANITIZERS:-1}" != 0 ]; then
    scripts/sanitize.sh asan
    scripts/sanitize.sh tsan
  fi
  if [ "${GZ_FUZZ:-1}" != 0 ]; then
    scripts/fuzz.sh 60
  fi
  echo "test.sh --all: passed in $(($(date +%s) - start)) s"
fi
