#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz and runs each from a
# copy of its committed corpus (fuzz/corpus/<name>/) for SECONDS (default 60):
#   scripts/fuzz.sh            the short run, about a minute a target
#   scripts/fuzz.sh 1800       half an hour a target
#   scripts/fuzz.sh 60 -R settings    only the targets whose test name matches
#   scripts/fuzz.sh --merge 600 -R settings
#                              the same, then what the runs found that the
#                              corpus does not yet cover goes into
#                              fuzz/corpus/<name>/ (libFuzzer's -merge=1: only
#                              inputs that add coverage, the smallest first)
#   scripts/fuzz.sh --merge-only [-R ...]
#                              merges the last runs' finds without running
# A finding fails its test; the input that caused it is left in
# build-fuzz/fuzz/run_<name>/ (crash-*, timeout-*, leak-*, oom-*) and
# replays with build-fuzz/fuzz/<name>_fuzz FILE. fuzz/corpus/README.md says
# how the corpus is kept small.
set -e
cd "$(dirname "$0")/.."
merge=0
run=1
case "$1" in
    --merge) merge=1; shift ;;
    --merge-only) merge=1; run=0; shift ;;
    -h | --help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
seconds=60
if [ $run = 1 ]; then
    seconds=${1:-60}
    [ $# -gt 0 ] && shift
fi
case "$seconds" in
    '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
scripts/install-deps.sh
# clang and its libFuzzer runtime: only this script needs them.
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGZ_BUILD_QT=OFF \
  -DGZ_BUILD_BENCH=OFF >/dev/null
targets=$(sed -n 's/^set(GZ_FUZZ_TARGETS \(.*\)/\1/p;/^  [a-z_]*fuzz[ )]/p' fuzz/CMakeLists.txt | tr -d ')')
cmake --build build-fuzz -j"$(nproc)" --target $targets
status=0
if [ $run = 1 ]; then
  # Each target fuzzes on one core: as many at once as there are cores.
  GZ_FUZZ_SECONDS=$seconds ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$(nproc)" \
    --timeout $((seconds + 300)) "$@" || status=$?
fi
if [ $merge = 1 ]; then
  # The targets the ctest arguments chose (all without -R).
  names=$(ctest --test-dir build-fuzz -L fuzz -N "$@" | sed -n 's/.*Test *#[0-9]*: fuzz_\([a-z_]*\).*/\1/p')
  for name in $names; do
    found=build-fuzz/fuzz/run_$name/corpus
    [ -d "$found" ] || continue
    extra=$(sed -n "s/^set(GZ_FUZZ_EXTRA_${name}_fuzz \(.*\))/\1/p" fuzz/CMakeLists.txt)
    before=$(ls fuzz/corpus/$name | wc -l)
    # shellcheck disable=SC2086
    build-fuzz/fuzz/${name}_fuzz -merge=1 $extra -rss_limit_mb=2048 fuzz/corpus/$name "$found" \
      2>build-fuzz/fuzz/run_$name/merge.log || { echo "fuzz.sh: merging $name failed:" >&2; tail -5 build-fuzz/fuzz/run_$name/merge.log >&2; status=1; }
    echo "fuzz/corpus/$name: $before inputs, now $(ls fuzz/corpus/$name | wc -l) ($(du -sk fuzz/corpus/$name | cut -f1) kB)"
  done
fi
exit $status
