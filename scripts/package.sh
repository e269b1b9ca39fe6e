#!/usr/bin/env bash
# Builds the Debian package in build-package/ (Release, hardened) and
# prints its path. Install it with: sudo apt install ./build-package/korvelin_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
. scripts/deps.sh
# dpkg-shlibdeps (dpkg-dev) works out the package's Depends line.
ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELIN_TESTS=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/korvelin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/korvelin_*.deb
