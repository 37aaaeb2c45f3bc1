#!/bin/sh
# Installs the Debian 12 packages that gzsim needs to build, run and test
# (xvfb, xauth and xdotool: the window tests drive it with real X input).
# When all are there it costs one dpkg-query: scripts/run.sh calls it at
# every start.
set -e
PACKAGES="build-essential cmake pkg-config libpng-dev libsdl2-dev libfreetype-dev fonts-dejavu-core \
qt6-base-dev qt6-svg-dev libgl1-mesa-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool ccache python3 \
$*"
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' $PACKAGES 2>/dev/null | sed -n 's/ install ok installed$//p' | tr '\n' ' ')"
missing=""
for p in $PACKAGES; do
  case "$installed" in
    *" $p "*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
