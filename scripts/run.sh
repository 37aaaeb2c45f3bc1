#!/bin/sh
# Installs what is missing, builds every program (gzsim, gzlog, gzstand...)
# and starts the simulator window. The gauge's files live in the user's data
# directory, never in the checkout; arguments go on to gzsim.
set -e
cd "$(dirname "$0")/.."
root="$(pwd)"
# Said first, where it is seen, not after the build's output.
data="${XDG_DATA_HOME:-$HOME/.local/share}/gzsim"
echo "gzsim: the gauge's files are in $data"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p "$data"
cd "$data"
exec "$root/build/gzsim" --data-dir "$data" "$@"
