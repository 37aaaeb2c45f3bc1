#!/bin/sh
# Installs what is missing, builds and starts the simulator window.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target gzsim
exec build/gzsim "$@"
