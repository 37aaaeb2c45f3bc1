#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz and runs each from a
# copy of its seeds (fuzz/corpus/<name>/) for SECONDS (default 60):
#   scripts/fuzz.sh            the short run, about a minute a target
#   scripts/fuzz.sh 1800       half an hour a target
#   scripts/fuzz.sh 60 -R settings    only the targets whose test name matches
# A finding fails its test; the input that caused it is left in
# build-fuzz/fuzz/run_<name>/ (crash-*, timeout-*, leak-*, oom-*) and
# replays with build-fuzz/fuzz/<name>_fuzz FILE.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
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
# Each target fuzzes on one core: as many at once as there are cores.
GZ_FUZZ_SECONDS=$seconds ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$(nproc)" \
  --timeout $((seconds + 300)) "$@"
