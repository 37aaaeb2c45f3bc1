#!/bin/sh
# Installs what is missing, builds the programs a user runs (gzsim, gzlog,
# gzstand) and starts the simulator window. The gauge's files live in the
# user's data directory, never in the checkout; arguments go on to gzsim.
set -e
cd "$(dirname "$0")/.."
root="$(pwd)"
# Said first, where it is seen, not after the build's output.
data="${XDG_DATA_HOME:-$HOME/.local/share}/gzsim"
echo "gzsim: the gauge's files are in $data"
scripts/install-deps.sh
programs="build/gzsim build/tools/gzlog/gzlog build/tools/gzstand/gzstand"
stamp=build/run-stamp
# A start after one that built them goes straight to the window when no
# file of the sources has changed since (an edit, a checkout, a file added
# or removed all make one newer than the stamp); otherwise the build tool
# decides what to build.
changed=yes
if [ -f $stamp ] && ls $programs >/dev/null 2>&1; then
  changed=$(find CMakeLists.txt cmake firmware platform host tools assets share -newer $stamp -print 2>/dev/null | head -1)
fi
if [ -n "$changed" ]; then
  # Configured once; the build tool configures again when a CMakeLists.txt
  # changed.
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target gzsim gzlog gzstand
  touch $stamp
fi
mkdir -p "$data"
cd "$data"
exec "$root/build/gzsim" --data-dir "$data" "$@"
