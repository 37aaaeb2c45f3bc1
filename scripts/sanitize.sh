#!/bin/sh
# Builds the tests with a sanitizer and runs them (see docs/sanitizers.md):
#   scripts/sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer,
#                              the whole suite, in build-asan/
#   scripts/sanitize.sh tsan   ThreadSanitizer, the tests labelled "threads",
#                              in build-tsan/
# Further arguments go to ctest (e.g. -R stand_link).
set -e
cd "$(dirname "$0")/.."
kind=$1
[ $# -gt 0 ] && shift
supp="$(pwd)/tests/sanitizers"
case "$kind" in
  asan)
    dir=build-asan
    sanitize=address
    # Every test program and what the tests run; no benchmark, no generator.
    targets="--target test_programs"
    select=""
    ;;
  tsan)
    dir=build-tsan
    sanitize=thread
    # Only the programs of the threaded tests and what they run.
    targets="--target test_host test_log test_stand test_qt"
    select="-L threads"
    ;;
  *)
    echo "usage: scripts/sanitize.sh asan|tsan [ctest arguments]" >&2
    exit 2
    ;;
esac

start=$(date +%s)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGZ_SANITIZE="$sanitize" -DGZ_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" -j"$(nproc)" $targets
built=$(date +%s)

# Any finding fails the test that made it, in the test programs and in the
# programs they start (the options are inherited).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1:print_suppressions=0"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2086
scripts/ctest.sh "$dir" $select "$@"
echo "sanitize.sh $kind: built in $((built - start)) s, tests ran in $(($(date +%s) - built)) s"
