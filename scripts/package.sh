#!/bin/sh
# Builds the Debian package gzsim_VERSION_amd64.deb in build-package/:
# gzsim, gzlog and gzstand, their data files, the menu entry and icon, the
# man pages and the license. Install it with
#   sudo apt-get install ./build-package/gzsim_*.deb
# Only the programs are built (no tests, benchmarks or fuzz targets).
set -e
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) finds the package's dependencies, file tells
# it which files are programs.
scripts/install-deps.sh dpkg-dev file
[ -f build-package/CMakeCache.txt ] || cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGZ_BUILD_TESTS=OFF -DGZ_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j"$(nproc)" --target gzsim gzlog gzstand man_pages
cd build-package
cpack -G DEB
ls -l "$(pwd)"/gzsim_*.deb
