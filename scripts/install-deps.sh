#!/bin/sh
# Installs the Debian 12 packages that gzsim needs to build, run and test
# (xvfb, xauth and xdotool: the window tests drive it with real X input).
set -e
PACKAGES="build-essential cmake pkg-config libpng-dev libsdl2-dev libfreetype-dev fonts-dejavu-core \
qt6-base-dev qt6-svg-dev libgl1-mesa-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool ccache"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
