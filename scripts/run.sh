#!/usr/bin/env bash
# Builds the program and starts it in ./run, a working directory that holds
# the description files (and, after the first start, KORVELIN.CFG).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
export DEBIAN_FRONTEND=noninteractive
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELIN_TESTS=OFF >/dev/null
cmake --build build-release >/dev/null
mkdir -p run
# Only the description files run/ lacks: one already there may have been
# edited, and stays as it is.
for rev in data/*.REV; do
  [ -e "run/$(basename "$rev")" ] || cp -p "$rev" run/
done
cd run
exec "$top/build-release/korvelin"
