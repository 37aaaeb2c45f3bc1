#!/bin/sh
# Installs what is missing, builds everything and runs every test; then the
# suite again under AddressSanitizer + UndefinedBehaviorSanitizer and the
# threaded tests under ThreadSanitizer (scripts/sanitize.sh, in build-asan/
# and build-tsan/), and a minute of each fuzz target (scripts/fuzz.sh, in
# build-fuzz/). GZ_SANITIZERS=0 or GZ_FUZZ=0 leaves those runs out.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ "${GZ_SANITIZERS:-1}" != 0 ]; then
  scripts/sanitize.sh asan
  scripts/sanitize.sh tsan
fi
if [ "${GZ_FUZZ:-1}" != 0 ]; then
  scripts/fuzz.sh 60
fi
